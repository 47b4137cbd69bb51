#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <map>
#include <optional>
#include <string>

#include "board/summary/time_summary_layout.h"

class QPainter;

namespace vantrelle {

enum class SummaryFixedColumn { Action, GroupMarker, RowNumber, Topic };

// Eye pictograms tinted per color, built once per color from "time_summary_eye.png" (a drawn eye
// stands in when the file is missing or unreadable), and developer photos by path.
class TimeSummaryImages {
public:
    explicit TimeSummaryImages(QString eye_icon_path = {});
    // A null image means: draw the fallback eye.
    const QImage& eye(const std::string& color);
    const QImage& photo(const std::string& path, int size);

private:
    QString eye_icon_path_;
    bool eye_loaded_ = false;
    QImage eye_source_;
    std::map<std::string, QImage> eyes_;
    std::map<std::pair<std::string, int>, QImage> photos_;
};

// Paints the records of a TimeSummaryLayout. Content coordinates throughout; the header is drawn
// at header_offset_y, so the view can pin it while the rows scroll.
class TimeSummaryPainter {
public:
    // view: the content area the view shows (the whole table when none), which places the
    // description line.
    static void render_board(QPainter& painter, const QRectF& exposed,
                             const TimeSummaryLayout& layout, TimeSummaryImages& images,
                             int header_offset_y, const std::optional<QRectF>& view = {});
    static void render_fixed_column(QPainter& painter, SummaryFixedColumn column,
                                    const QRectF& exposed, const TimeSummaryLayout& layout,
                                    TimeSummaryImages& images, int column_width,
                                    int header_offset_y);
    // The fixed columns (row number, topic) beside the board, as one picture.
    static QSize scene_size(const TimeSummaryLayout& layout);
    static void render(QPainter& painter, const TimeSummaryLayout& layout,
                       TimeSummaryImages& images);
};

}  // namespace vantrelle
