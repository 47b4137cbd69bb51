#pragma once

#include <QMessageBox>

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
};

}  // namespace vantrelle
