#pragma once

#include "core/app/editions.h"

#include <QMainWindow>
#include <QString>

namespace vantrelle {

// The main window. It owns the project state and coordinates the subsystems; the rules
// themselves live in the core and board libraries.
class VantrelleApp : public QMainWindow {
public:
    explicit VantrelleApp(const QString& startup_path = {}, QWidget* parent = nullptr);
    ~VantrelleApp() override;

    bool is_editor_enabled() const { return edition().editor_enabled; }
    bool is_reader_mode() const { return !is_editor_enabled(); }
    virtual const Edition& edition() const { return EDITOR_EDITION; }

protected:
    QString startup_path;
};

// The read-only edition: the same window with the Reader's edition values.
class VantrelleReaderApp : public VantrelleApp {
public:
    explicit VantrelleReaderApp(const QString& startup_path = {}, QWidget* parent = nullptr)
        : VantrelleApp(startup_path, parent) {}
    const Edition& edition() const override { return READER_EDITION; }
};

}  // namespace vantrelle
