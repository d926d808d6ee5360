#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QPointer>
#include <QString>

/// An integer spin edit whose shown text is the truth.
///
/// Unlike QSpinBox it never rewrites the text behind the user's back: changing
/// the range leaves the shown value alone, so a value above a lowered maximum
/// stays visible until the focus leaves or the program sets a new one. Reading
/// `Value` converts the text, and a text that is not an integer reads as
/// `MinValue`.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // For the form file: the range first, then the value, as the form lists them.
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    /// The shown text as an integer, not clamped; `MinValue` when it is none.
    int Value() const;
    /// Shows `value` clamped into the range (not clamped when the range is a
    /// single value, which is how an unbounded edit is expressed).
    void SetValue(int value);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    /// Neither setter touches the shown text.
    void SetMinValue(int value) { FMinValue = value; }
    void SetMaxValue(int value) { FMaxValue = value; }

    QString Text() const;
    /// Replaces the text as typing would, without validating it.
    void SetText(const QString& text);

    /// The radio button or check box whose caption names this control for
    /// assistive technology, and which is then its label in turn; by
    /// default Qt's own choice.
    void SetAccessibleLabel(QAbstractButton* label);
    QWidget* AccessibleLabel() const { return FAccessibleLabel; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    /// Every change of the text: typed, pasted, spun or set by the program.
    void OnChange();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamped(int value) const;

    int FMinValue = 0;
    int FMaxValue = 100;
    QPointer<QWidget> FAccessibleLabel;
};
