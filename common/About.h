#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}

class QKeyEvent;
class QShowEvent;

// The About box: the program's name, icon, version read from the program
// file, a one-line description and the link to the maker's web page.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void pbOKClick();
    void placeControls();

    std::unique_ptr<Ui::frmAbout> ui;
    double FScale = 1.0;
};

/// Shows the About box modally and frees it however the showing ends.
void ShowAboutBox(QWidget* parent = nullptr);
