#pragma once

#include "MainWindow.h"
#include "NamedControl.h"
#include "WindowTestSupport.h"

#include <memory>

// A test of the main window in its own directory: the window the test opens
// is closed before the directory and the modal checks go.
class MainWindowFixture : public WindowTest {
protected:
    void TearDown() override
    {
        window.reset();
        WindowTest::TearDown();
    }

    template <typename T> T* Control(const char* name) const { return NamedControl<T>(*window, name); }

    std::unique_ptr<TfrmKorimbo> window;
};
