#include "SpinEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::OnChange);
    SetValue(0);
}

int TSpinEdit::Clamped(int value) const
{
    if (FMinValue == FMaxValue)
        return value;
    return std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

int TSpinEdit::Value() const
{
    bool ok = false;
    const int value = Text().toInt(&ok, 10);
    return ok ? value : FMinValue;
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(Clamped(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    const long long next = static_cast<long long>(Value()) + steps;
    const long long bounded = std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
    SetValue(static_cast<int>(bounded));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (FMinValue == FMaxValue)
        return StepUpEnabled | StepDownEnabled;
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < FMaxValue)
        enabled |= StepUpEnabled;
    if (value > FMinValue)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    // Digits with an optional sign, and nothing that would not fit an int:
    // letters and a number too long to read are refused as they are typed or
    // pasted. A value outside the range is allowed; it is clamped when the
    // focus leaves, or by whoever reads it.
    qsizetype digitsFrom = 0;
    if (!input.isEmpty() && (input.front() == u'+' || input.front() == u'-'))
        digitsFrom = 1;
    for (qsizetype i = digitsFrom; i < input.size(); ++i) {
        if (input[i] < u'0' || input[i] > u'9')
            return QValidator::Invalid;
    }
    if (input.size() == digitsFrom)
        return QValidator::Intermediate;
    bool ok = false;
    input.toInt(&ok, 10);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Switching to another window or opening a menu does not leave the
    // control; only moving the focus elsewhere in the window does.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    SetValue(Value());
}
