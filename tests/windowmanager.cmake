# SPDX-FileCopyrightText: 2026 Quellor
# SPDX-License-Identifier: MIT

# The window under real X11 window managers (tests/with-wm): openbox, icewm and fluxbox,
# each with a frame of its own, in the test's own Xvfb of 1920 × 1080, and on
# two monitors of different scales (tests/with-xorg-dummy) for the placement.
# The test reads the server through libxcb, as the program asks the manager
# for its frame.
if(TINTOVAR_X11)
    tintovar_test_executable(tst_windowmanager_x11 app)
    target_link_libraries(tst_windowmanager_x11 PRIVATE PkgConfig::TINTOVAR_XCB)
    foreach(manager openbox icewm fluxbox)
        tintovar_add_x_test(tst_windowmanager_x11_${manager} TIMEOUT 300
            ENVIRONMENT QT_QPA_PLATFORM=xcb WITH_XVFB_SCREEN=1920x1080x24 ${TINTOVAR_PROGRAM}
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-wm ${manager} $<TARGET_FILE:tst_windowmanager_x11>)
        add_test(NAME tst_windowmanager_monitors_x11_${manager}
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-xorg-dummy --monitors=2400x1200,1400x1100
                    ${CMAKE_CURRENT_SOURCE_DIR}/with-wm ${manager}
                    $<TARGET_FILE:tst_windowmanager_x11> placedCentredWithTheFrame)
        set_tests_properties(tst_windowmanager_monitors_x11_${manager} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 120)
    endforeach()
endif()
