/*
 * Shows an error in a modal box: showMessage() builds the title from the executable's path,
 * finishes the text and passes both to mShow, set here to showBox().
 */
#include "errordisplay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

void showBox(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    // The message quotes what the user typed: it is shown as typed, never
    // read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

ErrorDisplay::ErrorDisplay(QWidget *owner)
    : mOwner(owner)
    , mShow([this](const QString &title, const QString &text) { showBox(mOwner, title, text); })
{
}

void ErrorDisplay::showMessage(const QString &message)
{
    mShow(ApplicationTitle(QCoreApplication::applicationFilePath()), ErrorBoxText(message));
}

QString ErrorBoxText(const QString &message)
{
    // By character code, letters and digits sort above the full stop and gain one; ')' and '!'
    // sort below and stay.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString ApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // The first dot ends the name: "/opt/MyApp.1.bin" gives "Myapp".
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}
