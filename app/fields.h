#pragma once

#include "integertext.h"

class QLineEdit;
class QString;

// Every handler writes a field through here. A field that already holds the
// text is left alone, so it raises no change; any other text replaces the old
// one and the field's textChanged() is emitted once, synchronously, before
// this returns (QLineEdit emits it from inside setText()).
// Returns whether the text changed.
bool WriteField(QLineEdit *field, const QString &text);
bool WriteField(QLineEdit *field, const IntegerText &text);

// Emptying always hands the empty text to the control, even when it is empty.
void EmptyField(QLineEdit *field);
