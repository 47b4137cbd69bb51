#pragma once

#include <QString>

class QWidget;

namespace vantrelle {

// The modal message boxes the main window shows. Replaceable, so tests can record and answer them
// instead of blocking on a modal loop.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text);
    virtual void show_information(QWidget* parent, const QString& title, const QString& text);
    // Yes or no, without a cancel choice.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text);
    // OK or Cancel, for a confirmation; true on OK.
    virtual bool ask_ok_cancel(QWidget* parent, const QString& title, const QString& text);
};

}  // namespace vantrelle
