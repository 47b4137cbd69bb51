#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

// The three information windows of the Info menu: About, Documentation and Shortcuts. Each is a
// borderless window over the main window with a title and an OK button; OK, Escape and a close
// request close it.
namespace vantrelle {

using InfoTranslate = std::function<QString(std::string_view key)>;

class InfoWindow : public QDialog {
public:
    InfoWindow(QWidget* parent, const QString& title, const QString& ok);

    QLabel* title_label() const { return title_; }
    QPushButton* ok_button() const { return ok_; }
    // Where the window's content goes, between the title row and OK.
    QVBoxLayout* content_layout() const { return content_; }
    QVBoxLayout* header_layout() const { return header_; }

    // Centred over the main window, with the keyboard focus on OK.
    void show_over(QWidget* main_window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Adds the OK row; the windows call it after their content.
    void finish();

private:
    QLabel* title_ = nullptr;
    QPushButton* ok_ = nullptr;
    QVBoxLayout* header_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QVBoxLayout* panel_ = nullptr;
};

class AboutWindow : public InfoWindow {
public:
    struct Values {
        QString name;      // "Vantrelle Editor"
        QString version;
        QString edition;
        QString project_format;
        QString workspace_format;
        QString company;
        QString website;      // host shown
        QString website_url;  // address opened
    };
    // icon: the edition's icon, or null to leave it out. open_url opens the web site.
    AboutWindow(QWidget* parent, const InfoTranslate& t, const Values& values, const QImage& icon,
                std::function<void(const QString& url)> open_url);

    QLabel* icon_label() const { return icon_; }
    QLabel* website_link() const { return link_; }
    // The value texts in row order.
    std::vector<QString> values() const;

    static constexpr int ICON_SIZE = 72;

private:
    QLabel* icon_ = nullptr;
    QLabel* link_ = nullptr;
    std::vector<QLabel*> values_;
};

class DocumentationWindow : public InfoWindow {
public:
    DocumentationWindow(QWidget* parent, const InfoTranslate& t, const QString& docs_url,
                        std::function<void(const QString& url)> open_url);

    void show_section(int index);
    int current_section() const { return current_; }
    QPushButton* index_button(int index) const { return index_.at(static_cast<std::size_t>(index)); }
    int section_count() const { return static_cast<int>(index_.size()); }
    QLabel* section_title() const { return section_title_; }
    QTextEdit* article() const { return article_; }
    QLabel* web_link() const { return link_; }

    static constexpr int ARTICLE_WIDTH = 620;
    static constexpr int ARTICLE_HEIGHT = 420;

private:
    InfoTranslate t_;
    std::vector<QPushButton*> index_;
    QLabel* section_title_ = nullptr;
    QTextEdit* article_ = nullptr;
    QLabel* link_ = nullptr;
    int current_ = -1;
};

// Shows text in the article, every [[name]] highlighted without its brackets; read-only after.
void set_documentation_article_text(QTextEdit* article, const QString& text);

class ShortcutsWindow : public InfoWindow {
public:
    ShortcutsWindow(QWidget* parent, const InfoTranslate& t, bool editor_enabled);

    // The category headings in order.
    const std::vector<QLabel*>& headings() const { return headings_; }
    const std::vector<QLabel*>& key_caps() const { return caps_; }

private:
    std::vector<QLabel*> headings_;
    std::vector<QLabel*> caps_;
};

// The edition's icon shrunk to fit 72 x 72; null when the file is missing or unreadable.
QImage load_about_icon(const QString& path);

}  // namespace vantrelle
