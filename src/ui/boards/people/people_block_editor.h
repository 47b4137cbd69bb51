#pragma once

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

namespace vantrelle {

// The People board's inline block editor: the topic of the block's roadmap row, a ":" and the
// block's text, side by side over the block's drawing. Return in either field commits, Escape
// cancels; moving the focus from one field to the other keeps it open, leaving both commits.
class PeopleBlockEditor : public QFrame {
public:
    PeopleBlockEditor(QWidget* parent, std::int64_t block_id, std::string team,
                      const QString& topic, const QString& text, int line_height);

    std::int64_t block_id() const { return block_id_; }
    const std::string& team() const { return team_; }
    QString topic() const;
    QString text() const;
    QLineEdit* topic_field() const { return topic_; }
    QLineEdit* text_field() const { return text_; }
    void focus_text();

    // Called once: Return or the focus leaving (commit), or Escape (cancel).
    std::function<void()> on_commit;
    std::function<void()> on_cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check_focus_left();

    std::int64_t block_id_;
    std::string team_;
    QLineEdit* topic_;
    QLineEdit* text_;
    bool done_ = false;
};

}  // namespace vantrelle
