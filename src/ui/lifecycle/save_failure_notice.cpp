#include "ui/lifecycle/save_failure_notice.h"

namespace vantrelle {

SaveFailureNotice::SaveFailureNotice(QWidget* parent, const QString& title, const QString& text)
    : QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent) {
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

}  // namespace vantrelle
