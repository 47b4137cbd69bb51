/*
 * Shows non-modal warning boxes about a failed save that delete themselves when closed.
 * show_notice offers only the Ok button, while show_choices places one action button per Choice
 * before it. Each choice button invokes its action on the parent by a queued call, so the action
 * runs after the click has been handled. choice_button hands those buttons back by index.
 */
#include "ui/lifecycle/save_failure_notice.h"

#include <QAbstractButton>
#include <QPushButton>

namespace vantrelle {

SaveFailureNotice::SaveFailureNotice(QWidget* parent, const QString& title, const QString& text)
    : QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent) {
    // Both settings keep the box from blocking the main window while it is shown.
    setWindowModality(Qt::NonModal);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
}

SaveFailureNotice* SaveFailureNotice::show_notice(QWidget* parent, const QString& title,
                                                  const QString& text) {
    auto* notice = new SaveFailureNotice(parent, title, text);
    notice->show();
    return notice;
}

SaveFailureNotice* SaveFailureNotice::show_choices(QWidget* parent, const QString& title,
                                                   const QString& text,
                                                   const std::vector<Choice>& choices) {
    auto* notice = new SaveFailureNotice(parent, title, text);
    // The choices come first; the plain close button stays last.
    QAbstractButton* close = notice->button(QMessageBox::Ok);
    // Ok is taken out and added back after the choices so it ends up last among the buttons.
    notice->removeButton(close);
    for (const Choice& choice : choices) {
        QPushButton* button = notice->addButton(choice.label, QMessageBox::ActionRole);
        notice->choice_buttons_.push_back(button);
        // Queued on the parent, which outlives the notice that is closing.
        QObject::connect(button, &QAbstractButton::clicked, parent,
                         [parent, action = choice.action] {
                             QMetaObject::invokeMethod(parent, action, Qt::QueuedConnection);
                         });
    }
    notice->addButton(close, QMessageBox::AcceptRole);
    notice->show();
    return notice;
}

QAbstractButton* SaveFailureNotice::choice_button(std::size_t index) const {
    // An index past the last choice gives null rather than failing.
    return index < choice_buttons_.size() ? choice_buttons_[index] : nullptr;
}

}  // namespace vantrelle
