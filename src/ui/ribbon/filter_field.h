#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

namespace vantrelle {

// The ribbon's filter entry and its "x" clear button. While the text is blank and the entry has no
// focus it shows the translated word "Filter" in grey italics; a non-blank filter turns the entry
// the filter-active color and enables the clear button. Buttons and canvases take no focus, so a
// press anywhere outside the entry takes the focus from it (back to the window, whose keys then
// reach the board) and brings the placeholder back.
class FilterField : public QLineEdit {
public:
    explicit FilterField(QWidget* parent = nullptr);

    QPushButton* clear_button() const { return clear_button_; }

    // Called with the text after every edit by the user (not for set_filter_text_quietly).
    void set_on_filter_changed(std::function<void(const QString&)> callback) {
        on_filter_changed_ = std::move(callback);
    }
    // The placeholder word, already translated.
    void set_placeholder_word(const QString& word);

    // Shows a stored filter text without counting as an edit (board switches, restoring).
    void set_filter_text_quietly(const QString& text);
    // The clear button: empties the text (an edit) and shows the placeholder again.
    void clear_filter();

    bool is_filter_active() const { return !text().trimmed().isEmpty(); }
    void update_clear_filter_button();
    void show_filter_placeholder_if_empty();
    void hide_filter_placeholder();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_colors();

    QPushButton* clear_button_;
    QString placeholder_word_;
    std::function<void(const QString&)> on_filter_changed_;
    bool quiet_ = false;
    bool watching_presses_ = false;
};

}  // namespace vantrelle
