# SPDX-FileCopyrightText: 2026 Quellor
# SPDX-License-Identifier: MIT

# The program's source folders are layers. Each is one static library that
# builds on the layers listed before it and never on one after it:
#
#   values       plain values without Qt: the colour word, IntegerText, ParseInteger, the recent colours
#   pixels       colours and pictures without widgets: the colour rule, the colour science, the
#                colour texts and names, the two picture surfaces, the device grid, the placement,
#                a monitor's ICC profile and the mean of a square of screen pixels
#   platform     what the program asks of the window system beyond Qt, and of Qt before it starts
#   widgets      the window's own kinds of control and the picture's pointer helpers
#   colourtools  beyond the window's own behaviour: the copy menus, the recent colours, the
#                caption's name and the screen pickers
#   handlers     what the handlers do, on the controls they are handed
#   app          the window TForm1 with its form, start-up, the built-in picture
#
# A layer may also leave out one below it: widgets/ builds on pixels/ and
# values/ alone and never asks the window system anything, so platform/'s
# headers are stubs in its view too (TINTOVAR_LAYER_widgets_APART).
#
# Includes name their folder ("widgets/fields.h") and are found from the
# project root, the one folder that holds real headers. An include that runs
# upward stops the build: code of a layer (a library, or a test of that
# layer) first searches a folder of its own in the build tree,
# layers/<layer>, which holds a stub for every header of the layers above it,
# each stub one #error that says which rule the include breaks.
#
# The form's generated header, ui_tform1.h, is made for app/ alone: uic
# finds the form only beside app/'s sources, so an include of it anywhere
# else stops the build too (AutoUic: the .ui file "could not be found").
set(TINTOVAR_LAYERS values pixels platform widgets colourtools handlers app)
set(TINTOVAR_LAYER_widgets_APART platform)

# Gives <target> the view of the sources that code of <layer> has.
function(tintovar_include_layers target layer)
    list(FIND TINTOVAR_LAYERS ${layer} position)
    if(position LESS 0)
        message(FATAL_ERROR "tintovar_include_layers: ${layer} is not one of the layers ${TINTOVAR_LAYERS}")
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})

    math(EXPR above "${position} + 1")
    set(higher)
    list(LENGTH TINTOVAR_LAYERS count)
    if(above LESS count)
        list(SUBLIST TINTOVAR_LAYERS ${above} -1 higher)
    endif()
    list(APPEND higher ${TINTOVAR_LAYER_${layer}_APART})
    if(NOT higher)
        return()
    endif()
    list(JOIN TINTOVAR_LAYERS ", " order)
    set(view ${PROJECT_BINARY_DIR}/layers/${layer})
    # Made afresh at each configure, so that a header that moved leaves no
    # stub behind; the globs make the build configure again when a header is
    # added or removed.
    file(REMOVE_RECURSE ${view})
    foreach(folder IN LISTS higher)
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
        foreach(header IN LISTS headers)
            if(folder IN_LIST TINTOVAR_LAYER_${layer}_APART)
                file(WRITE ${view}/${header}
                    "#error \"${header} is in ${folder}/, a layer that ${layer}/ leaves out: code of ${layer}/ "
                    "never includes ${folder}/ (cmake/Layers.cmake)\"\n")
            else()
                file(WRITE ${view}/${header}
                    "#error \"${header} is in ${folder}/, a layer above ${layer}/: code of ${layer}/ includes "
                    "only its own folder and those below it (${order}, lowest first)\"\n")
            endif()
        endforeach()
    endforeach()
    target_include_directories(${target} BEFORE PRIVATE ${view})
endfunction()

# tintovar_add_layer(<layer> BUILDS_ON <libraries...> SOURCES <files...>)
# The Qt library of <layer>, tintovar_<layer>, from its sources, on top of the
# libraries it builds on.
function(tintovar_add_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BUILDS_ON;SOURCES")
    qt_add_library(tintovar_${layer} STATIC ${arg_SOURCES})
    tintovar_include_layers(tintovar_${layer} ${layer})
    target_link_libraries(tintovar_${layer} PUBLIC ${arg_BUILDS_ON})
endfunction()
