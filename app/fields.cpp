#include "fields.h"

#include <QLatin1StringView>
#include <QLineEdit>

bool WriteField(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return false;
    field->setText(text);
    return true;
}

bool WriteField(QLineEdit *field, const IntegerText &text)
{
    // Compare against the digits in place: the common case on the pointer
    // path is an unchanged field, which then costs no string allocation.
    const QLatin1StringView digits(text.data(), text.size());
    if (field->text() == digits)
        return false;
    field->setText(digits);
    return true;
}

void EmptyField(QLineEdit *field)
{
    field->setText(QString());
}
