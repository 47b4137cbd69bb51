#pragma once

#include <QMessageBox>

#include <functional>
#include <vector>

class QAbstractButton;

namespace vantrelle {

// Tells the user that an automatic save failed, without stopping their work: a non-modal warning
// that stays until it is closed or a later write succeeds. The changes stay in the window and
// marked unsaved, so nothing depends on the user reading it at once.
class SaveFailureNotice : public QMessageBox {
public:
    SaveFailureNotice(QWidget* parent, const QString& title, const QString& text);

    // Shows a new notice, deleted when closed.
    static SaveFailureNotice* show_notice(QWidget* parent, const QString& title,
                                          const QString& text);

    // A way out the notice offers besides closing it. The action runs from the event loop once
    // the notice has closed, so it may open dialogs of its own.
    struct Choice {
        QString label;
        std::function<void()> action;
    };
    // Shows a new notice with a button per choice, in order, then the one that only closes it.
    static SaveFailureNotice* show_choices(QWidget* parent, const QString& title,
                                           const QString& text, const std::vector<Choice>& choices);
    // The button of the choice at index, or null.
    QAbstractButton* choice_button(std::size_t index) const;

private:
    std::vector<QAbstractButton*> choice_buttons_;
};

}  // namespace vantrelle
