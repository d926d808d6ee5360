#include "MessageBoxes.h"

#include "Utf8.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QMessageBox>

#include <string>

namespace {

QString& storedTitle()
{
    static QString title;
    return title;
}

// Our texts break lines with LF CR; a CR shown by the label would be a second
// break (or a stray glyph), so each pair, and any CR LF or lone CR that slips
// in, becomes one LF.
QString toDisplayText(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            const char pairedWith = c == '\n' ? '\r' : '\n';
            if (i + 1 < text.size() && text[i + 1] == pairedWith)
                ++i;
            lines += '\n';
        } else {
            lines += c;
        }
    }
    // File names and words are UTF-8, settings values Latin-1: a text that
    // is whole UTF-8 is shown as such, so that "w\xC3\xB6rter.txt" reads
    // "w\u00F6rter.txt" and not as two Latin-1 characters.
    if (IsValidUtf8(lines))
        return QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size()));
    return QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size()));
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, std::string_view text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton escapeButton, QWidget* parent,
                                    const QString& checkCaption = {}, bool* checked = nullptr)
{
    const QString shown = toDisplayText(text);
    QMessageBox box(icon, ApplicationTitle(), shown, buttons, parent);
    // Messages can quote user input such as the punctuation set; "<b>" there
    // must show as typed, not as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    box.setAccessibleName(ApplicationTitle());
    box.setAccessibleDescription(shown);
    QCheckBox* checkBox = nullptr;
    if (checked) {
        // The box owns its check box and deletes it with itself.
        checkBox = new QCheckBox(checkCaption);
        checkBox->setObjectName(QStringLiteral("ckDoNotShowAgain"));
        box.setCheckBox(checkBox);
    }
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (checked)
        *checked = checkBox->isChecked();
    return answer;
}

void showOkBox(QMessageBox::Icon icon, std::string_view text, QWidget* parent)
{
    showBox(icon, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parent);
}

} // namespace

void ShowPlainMessage(std::string_view text, QWidget* parent)
{
    showOkBox(QMessageBox::NoIcon, text, parent);
}

void ShowErrorMessage(std::string_view text, QWidget* parent)
{
    showOkBox(QMessageBox::Critical, text, parent);
}

void ShowWarningMessage(std::string_view text, QWidget* parent)
{
    showOkBox(QMessageBox::Warning, text, parent);
}

bool AskWarningYesNo(std::string_view text, QWidget* parent, TDefaultAnswer defaultAnswer)
{
    // Yes is the usual default, as in the platform's own Yes/No box: Enter
    // goes on with what was asked ("Try again?"). A question whose Yes loses
    // something makes No the default instead.
    const QMessageBox::StandardButton defaultButton =
        defaultAnswer == TDefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return showBox(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No,
                   defaultButton, QMessageBox::No, parent)
        == QMessageBox::Yes;
}

void ShowInformationMessage(std::string_view text, QWidget* parent)
{
    showOkBox(QMessageBox::Information, text, parent);
}

bool ShowInformationWithCheckBox(std::string_view text, const QString& checkCaption, QWidget* parent)
{
    bool checked = false;
    showBox(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parent, checkCaption,
            &checked);
    return checked;
}

void ShowApplicationException(const std::exception& error, QWidget* parent)
{
    std::string message = error.what();
    if (!message.empty() && message.back() != '.')
        message += '.';
    ShowErrorMessage(message, parent);
}

QString ApplicationTitle()
{
    const QString& title = storedTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void SetApplicationTitle(const QString& title)
{
    storedTitle() = title;
}
