/*
 * The default dialogs: each method opens the matching static QMessageBox and blocks, and the
 * questions turn the pressed button into a bool.
 */
#include "ui/app/message_boxes.h"

#include <QMessageBox>

namespace vantrelle {

void MessageBoxes::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

void MessageBoxes::show_information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

bool MessageBoxes::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    // Yes is the default button; No, or closing the box, gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool MessageBoxes::ask_ok_cancel(QWidget* parent, const QString& title, const QString& text) {
    // Cancel is the default here, so Enter or closing the box gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace vantrelle
