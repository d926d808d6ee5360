#pragma once

#include <QString>

#include <exception>
#include <string_view>

class QWidget;

// The program's message boxes, all titled with the application title and
// modal. Texts may hold LF CR line breaks; each shows as one line break.
// Single-byte texts (std::string_view) are UTF-8, or Latin-1 where they are
// not whole UTF-8 (a settings value quoted as it is stored).

/// Title, no icon, OK.
void ShowPlainMessage(std::string_view text, QWidget* parent = nullptr);
/// Error icon, OK.
void ShowErrorMessage(std::string_view text, QWidget* parent = nullptr);
/// Warning icon, OK.
void ShowWarningMessage(std::string_view text, QWidget* parent = nullptr);
/// The button that Enter presses in a question.
enum class TDefaultAnswer { Yes, No };

/// Warning icon, Yes and No; true for Yes. Esc and the close box answer No.
bool AskWarningYesNo(std::string_view text, QWidget* parent = nullptr,
                     TDefaultAnswer defaultAnswer = TDefaultAnswer::Yes);
/// Information icon, OK.
void ShowInformationMessage(std::string_view text, QWidget* parent = nullptr);

/// Information icon, OK, and under the text a check box captioned
/// `checkCaption`, unticked; true when the user ticked it.
bool ShowInformationWithCheckBox(std::string_view text, const QString& checkCaption, QWidget* parent = nullptr);

/// The application's error display for an exception that reached a handler:
/// the error box with the exception's message, a full stop added when it has
/// none at its end.
void ShowApplicationException(const std::exception& error, QWidget* parent = nullptr);

/// The application title ("Korimbo"), set once by the program entry.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
