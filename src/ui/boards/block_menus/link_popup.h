#pragma once

#include <QString>

#include <functional>
#include <string>

#include "ui/boards/block_menus/popup_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The link field of the block menu. Return or OK hands the text to submit; the pop-up closes
// when submit accepts it and stays open with the text when it was refused (an invalid link), so
// what was typed is not lost. Escape, Cancel or closing the window drop it.
namespace vantrelle {

class LinkPopup : public PopupFrame {
public:
    struct Labels {
        QString ok;
        QString cancel;
    };
    // submit: true when the text was taken (or nothing was to be done), false to stay open.
    LinkPopup(QWidget* parent, const QString& text, const Labels& labels,
              std::function<bool(const QString&)> submit);

    // Return or OK.
    void submit();

    QLineEdit* field() const { return field_; }
    QLabel* clear_mark() const { return clear_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QString&)> submit_;
    QLineEdit* field_ = nullptr;
    QLabel* clear_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Hands a link to the desktop (the user's browser or mail program). Replaceable so tests never
// launch anything; returns whether the desktop accepted it.
using UrlOpener = std::function<bool(const QString& url)>;
UrlOpener desktop_url_opener();

// Opens a stored link: normalised again, and handed to opener only when it is an http, https or
// mailto link. Returns whether it was handed over and accepted.
bool open_user_requested_url(const std::string& link, const UrlOpener& opener);

}  // namespace vantrelle
