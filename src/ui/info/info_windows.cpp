/*
 * Builds the borderless information dialogs: a dark panel inside a one-pixel grey border, holding
 * a header column with the title, a content column and an OK button. Each subclass constructor
 * adds its widgets through header_layout and content_layout, then calls finish, which appends the
 * OK row so that OK always ends up below the content. show_over then sizes the window, centres it
 * and gives OK the focus. Links are plain labels whose event filter hands their address to an
 * open_url callback. The documentation window keeps its translator so that a click on an index
 * button can re-text the section title and the article.
 */
#include "ui/info/info_windows.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/app/info_content.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view FRAME_COLOR = "#777777";
constexpr std::string_view PANEL_COLOR = "#2f2f2f";
constexpr std::string_view LINK_COLOR = "#6fb3ff";
constexpr std::string_view DOC_CONTROL_COLOR = "#8db8d8";

// Without autoFillBackground a child widget does not paint its palette's Window colour, so the
// frame and panel colours would not show.
void fill(QWidget* widget, std::string_view color) {
    widget->setAutoFillBackground(true);
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, qcolor(color));
    widget->setPalette(colors);
}

// The colour goes through the palette's WindowText rather than a style sheet, so the font set here
// stays in effect.
QLabel* make_text(QWidget* parent, const QString& text, std::string_view color, int point_size,
                  bool bold) {
    auto* label = new QLabel(text, parent);
    label->setFont(interface_font(point_size, bold));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, qcolor(color));
    label->setPalette(colors);
    return label;
}

// A link label: blue, underlined, hand cursor; a click opens url.
QLabel* make_link(QWidget* parent, const QString& text, const QString& url,
                  std::function<void(const QString&)> open_url) {
    // Links use the same 9 point regular text as the other values and differ only in colour,
    // underline and cursor.
    QLabel* link = make_text(parent, text, LINK_COLOR, 9, false);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    // The address is also kept as the label's "url" property, where it can be read back through
    // QObject::property.
    link->setProperty("url", url);
    // A mouse release on the label opens the address; no rich text, so nothing else reacts.
    class LinkFilter : public QObject {
    public:
        // The filter is parented to the label, so it is deleted together with the label and never
        // outlives it.
        LinkFilter(QObject* parent, QString url, std::function<void(const QString&)> open)
            : QObject(parent), url_(std::move(url)), open_(std::move(open)) {}
        // A release of any mouse button opens the address, and returning true consumes the event.
        // With an empty callback every event passes through unchanged.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease && open_) {
                open_(url_);
                return true;
            }
            return false;
        }

    private:
        QString url_;
        std::function<void(const QString&)> open_;
    };
    link->installEventFilter(new LinkFilter(link, url, std::move(open_url)));
    return link;
}

}  // namespace

// Qt::Tool keeps the window above its parent, and the frameless hint removes the system title bar.
// WA_DeleteOnClose means every close also deletes the dialog, so callers must not keep plain
// pointers to it afterwards.
InfoWindow::InfoWindow(QWidget* parent, const QString& title, const QString& ok)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    fill(this, FRAME_COLOR);
    auto* outer = new QVBoxLayout(this);
    // The one-pixel margin lets the FRAME_COLOR background of the dialog show as a thin border
    // around the panel.
    outer->setContentsMargins(1, 1, 1, 1);
    // SetFixedSize ties the window size to the layout's size hint, so the user cannot resize it
    // and it grows with its content.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* panel = new QFrame(this);
    fill(panel, PANEL_COLOR);
    outer->addWidget(panel);
    panel_ = new QVBoxLayout(panel);
    panel_->setContentsMargins(18, 16, 18, 16);
    panel_->setSpacing(0);
    // The header is a separate layout so that subclasses can take the title out of it and put it
    // back inside a row.
    header_ = new QVBoxLayout;
    title_ = make_text(panel, title, "#f4f4f4", 16, true);
    header_->addWidget(title_);
    panel_->addLayout(header_);
    content_ = new QVBoxLayout;
    content_->setSpacing(0);
    panel_->addLayout(content_);
    // The button is only created here. It joins a layout in finish, which keeps it after whatever
    // content the subclass adds.
    ok_ = new QPushButton(ok, panel);
    ok_->setFont(interface_font(9, true));
    ok_->setFlat(true);
    // With autoDefault off, the button does not become the dialog's default button merely because
    // it has the focus.
    ok_->setAutoDefault(false);
    ok_->setCursor(Qt::PointingHandCursor);
    ok_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3a3a3a; color: #ffffff; border: none; padding: 5px 26px; }"
        "QPushButton:hover, QPushButton:pressed, QPushButton:focus { background: #455665; }"));
    // Because of WA_DeleteOnClose, this close also destroys the window.
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
}

void InfoWindow::finish() {
    // The stretch pushes OK to the right edge, and 12 px separate it from the content above.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok_);
    panel_->addSpacing(12);
    panel_->addLayout(row);
}

void InfoWindow::show_over(QWidget* main_window) {
    // The size must be final before centring, because the offset is half of width() and height().
    // For example, an owner centred at (800, 450) and a 400 × 300 window give a top-left corner of
    // (600, 300). With no main window, Qt chooses the position.
    adjustSize();
    if (main_window != nullptr) {
        const QRect owner = main_window->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // Raising and activating brings the window in front with the keyboard, so Escape and the
    // focused OK respond at once.
    raise();
    activateWindow();
    ok_->setFocus();
}

void InfoWindow::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close() here, so it takes the same path as OK, including deletion. Every
    // other key is left to QDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- About ----

QImage load_about_icon(const QString& path) {
    // The image is converted to ARGB32, and it is scaled only when a side exceeds ICON_SIZE;
    // smaller icons keep their own size. For example, 144 × 96 becomes 72 × 48 with the aspect
    // ratio kept.
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.width() > AboutWindow::ICON_SIZE || image.height() > AboutWindow::ICON_SIZE) {
        image = image.scaled(AboutWindow::ICON_SIZE, AboutWindow::ICON_SIZE, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    return image;
}

AboutWindow::AboutWindow(QWidget* parent, const InfoTranslate& t, const Values& values,
                         const QImage& icon, std::function<void(const QString& url)> open_url)
    : InfoWindow(parent, values.name, t("ok")) {
    // The icon sits left of the title, 14 px apart.
    auto* title_row = new QHBoxLayout;
    title_row->setSpacing(14);
    // With a null icon the row holds only the title, and icon_label() stays null.
    if (!icon.isNull()) {
        icon_ = new QLabel(this);
        icon_->setPixmap(QPixmap::fromImage(icon));
        title_row->addWidget(icon_);
    }
    // The title label keeps its parent while it moves from the header into the new row.
    header_layout()->removeWidget(title_label());
    title_row->addWidget(title_label());
    title_row->addStretch(1);
    header_layout()->addLayout(title_row);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    // The order of this array fixes the grid rows and the order of values_, so values() lists
    // these five texts first and the website host last.
    const std::pair<const char*, QString> rows[] = {
        {"about_version", values.version},
        {"about_edition", values.edition},
        {"about_project_format", values.project_format},
        {"about_workspace_format", values.workspace_format},
        {"about_company", values.company},
    };
    // After the loop, row is 5, so the website row comes directly below the company row.
    int row = 0;
    for (const auto& [key, value] : rows) {
        QLabel* label = make_text(this, t(key), "#a8a8a8", 9, false);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        QLabel* shown = make_text(this, value, "#f0f0f0", 9, false);
        grid->addWidget(shown, row, 1, Qt::AlignLeft);
        values_.push_back(shown);
        ++row;
    }
    grid->addWidget(make_text(this, t("about_website"), "#a8a8a8", 9, false), row, 0,
                    Qt::AlignRight);
    // The label shows values.website but opens values.website_url.
    link_ = make_link(this, values.website, values.website_url, std::move(open_url));
    grid->addWidget(link_, row, 1, Qt::AlignLeft);
    values_.push_back(link_);
    content_layout()->addSpacing(18);
    content_layout()->addLayout(grid);
    finish();
}

// The texts are read from the labels at call time, in grid row order, with the website link last.
std::vector<QString> AboutWindow::values() const {
    std::vector<QString> texts;
    for (const QLabel* label : values_) {
        texts.push_back(label->text());
    }
    return texts;
}

// ---- Documentation ----

void set_documentation_article_text(QTextEdit* article, const QString& text) {
    // Editing is turned on while the text is rebuilt and read-only is restored at the end.
    article->setReadOnly(false);
    article->clear();
    QTextCursor cursor(article->document());
    QTextCharFormat plain;
    plain.setFont(interface_font(9));
    plain.setForeground(qcolor("#dddddd"));
    QTextCharFormat control;
    control.setFont(interface_font(9, true));
    control.setForeground(qcolor(DOC_CONTROL_COLOR));
    // The UserProperty tag marks control runs in the document, so they can be told apart from
    // plain text by their character format.
    control.setProperty(QTextFormat::UserProperty, QStringLiteral("doc_control"));
    // The runs are inserted in order at a cursor that starts at the beginning of the cleared
    // document; control runs are bold and blue, the rest is plain.
    for (const ArticleRun& run : split_documentation_markup(text.toStdString())) {
        cursor.insertText(QString::fromStdString(run.text), run.control ? control : plain);
    }
    // Moving the cursor to the start scrolls a long article back to its top.
    article->moveCursor(QTextCursor::Start);
    article->setReadOnly(true);
}

DocumentationWindow::DocumentationWindow(QWidget* parent, const InfoTranslate& t,
                                         const QString& docs_url,
                                         std::function<void(const QString& url)> open_url)
    : InfoWindow(parent, t("documentation"), t("ok")), t_(t) {
    // The title moves into a row with the web link 18 px to its right, vertically centred.
    auto* title_row = new QHBoxLayout;
    header_layout()->removeWidget(title_label());
    title_row->addWidget(title_label());
    title_row->addSpacing(18);
    link_ = make_link(this, t("documentation_web_link"), docs_url, std::move(open_url));
    title_row->addWidget(link_, 0, Qt::AlignVCenter);
    title_row->addStretch(1);
    header_layout()->addLayout(title_row);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    auto* index = new QFrame(this);
    fill(index, "#272727");
    auto* index_layout = new QVBoxLayout(index);
    index_layout->setContentsMargins(8, 8, 8, 8);
    index_layout->setSpacing(2);
    // Every index button gets the same width, 22 average characters of the bold font plus 16 px.
    // For example, a 7 px average gives 170 px.
    const int button_width = QFontMetrics(interface_font(9, true)).averageCharWidth() * 22 + 16;
    for (std::size_t i = 0; i < DOCUMENTATION_SECTIONS.size(); ++i) {
        auto* button =
            new QPushButton(t(documentation_title_key(DOCUMENTATION_SECTIONS[i])), index);
        button->setFont(interface_font(9, true));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedWidth(button_width);
        const int section = static_cast<int>(i);
        // The section index is captured by value, so each button shows its own section.
        connect(button, &QPushButton::clicked, this, [this, section] { show_section(section); });
        index_layout->addWidget(button);
        index_.push_back(button);
    }
    index_layout->addStretch(1);
    body->addWidget(index);

    auto* article_panel = new QFrame(this);
    fill(article_panel, "#303030");
    // The fixed article size keeps the window the same size for every section; longer text scrolls
    // inside the QTextEdit.
    article_panel->setFixedSize(ARTICLE_WIDTH, ARTICLE_HEIGHT);
    auto* article_layout = new QVBoxLayout(article_panel);
    article_layout->setContentsMargins(16, 14, 16, 14);
    article_layout->setSpacing(8);
    section_title_ = make_text(article_panel, {}, "#f4f4f4", 12, true);
    article_layout->addWidget(section_title_);
    article_ = new QTextEdit(article_panel);
    article_->setFrameShape(QFrame::NoFrame);
    article_->setReadOnly(true);
    // The viewport shows an arrow instead of a text cursor, because the article is read-only.
    article_->viewport()->setCursor(Qt::ArrowCursor);
    article_->setStyleSheet(
        QStringLiteral("QTextEdit { background: #303030; color: #dddddd; border: none; }"));
    article_layout->addWidget(article_, 1);
    body->addWidget(article_panel);
    content_layout()->addSpacing(14);
    content_layout()->addLayout(body);
    finish();
    // This is called after finish, so the first section fills the article; until then current_
    // stays at -1.
    show_section(0);
}

void DocumentationWindow::show_section(int index) {
    // An out-of-range index changes nothing, including current_.
    if (index < 0 || index >= static_cast<int>(index_.size())) {
        return;
    }
    current_ = index;
    for (std::size_t i = 0; i < index_.size(); ++i) {
        const bool current = static_cast<int>(i) == index;
        // Every button is restyled on each call: the current one gets #455665 with white text, the
        // others #333333, and all of them share the #455665 hover colour.
        index_[i]->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 6px 8px; border: none; "
                           "background: %1; color: %2; } QPushButton:hover { background: #455665; }")
                .arg(current ? QStringLiteral("#455665") : QStringLiteral("#333333"),
                     current ? QStringLiteral("#ffffff") : QStringLiteral("#e8e8e8")));
    }
    const std::string_view section = DOCUMENTATION_SECTIONS[static_cast<std::size_t>(index)];
    section_title_->setText(t_(documentation_title_key(section)));
    set_documentation_article_text(article_, t_(documentation_text_key(section)));
}

// ---- Shortcuts ----

ShortcutsWindow::ShortcutsWindow(QWidget* parent, const InfoTranslate& t, bool editor_enabled)
    : InfoWindow(parent, t("shortcuts"), t("ok")) {
    // All key caps get the same width, 20 average characters of bold 8 point plus 16 px, so the
    // descriptions start in one column.
    const int cap_width = QFontMetrics(interface_font(8, true)).averageCharWidth() * 20 + 16;
    for (const ShortcutCategory& category : shortcut_categories(editor_enabled)) {
        content_layout()->addSpacing(10);
        QLabel* heading = make_text(this, t(category.title_key), "#8db8d8", 10, true);
        content_layout()->addWidget(heading);
        content_layout()->addSpacing(4);
        headings_.push_back(heading);
        for (const ShortcutRow& row : category.rows) {
            // The cap text is the prefix followed by either the literal cap, or the translated
            // cap_key when that key is non-empty. The explicit sizes are needed because
            // string_view data is not null-terminated.
            const QString cap = QString::fromUtf8(row.prefix.data(),
                                                  static_cast<qsizetype>(row.prefix.size())) +
                                (row.cap_key.empty()
                                     ? QString::fromUtf8(row.cap.data(),
                                                         static_cast<qsizetype>(row.cap.size()))
                                     : t(row.cap_key));
            auto* line = new QHBoxLayout;
            line->setSpacing(10);
            auto* key = new QLabel(cap, this);
            key->setFont(interface_font(8, true));
            key->setAlignment(Qt::AlignCenter);
            key->setFixedWidth(cap_width);
            key->setStyleSheet(QStringLiteral("QLabel { background: #3b3b3b; color: #ffffff; "
                                              "border: 1px solid #555555; padding: 3px 8px; }"));
            line->addWidget(key);
            line->addWidget(make_text(this, t(row.description_key), "#f0f0f0", 9, false));
            line->addStretch(1);
            content_layout()->addLayout(line);
            content_layout()->addSpacing(2);
            caps_.push_back(key);
        }
    }
    finish();
}

}  // namespace vantrelle
