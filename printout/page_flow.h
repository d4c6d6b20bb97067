#pragma once

#include <QRectF>

#include <functional>
#include <vector>

class QPainter;

// Lays items of known height down pages, top to bottom. An item is never cut
// by a page break: one that does not fit moves to the next page whole. A
// heading stays with the item after it, and a table's header row is painted
// again at the top of every page the table continues on.
class PageFlow {
public:
    using Paint = std::function<void(QPainter& painter, const QRectF& area)>;

    struct Item {
        qreal height = 0;
        Paint paint;
    };

    explicit PageFlow(qreal page_height);

    void add(const Item& item);
    // Kept on one page with the item that follows.
    void add_heading(const Item& heading);
    // `header` heads the table's first page, `continued` every page after
    // it until end_table().
    void begin_table(const Item& header, const Item& continued);
    void end_table();
    // Room left below, as from the next item on.
    void add_space(qreal height);
    // Starts a new page when `height` does not fit below but takes at most
    // half a page: what is that short reads best on one page, while longer
    // runs would leave too much of a page empty.
    void keep_together(qreal height);

    // Each page's items with the top they are painted at.
    struct Placed {
        qreal top = 0;
        Item item;
    };
    const std::vector<std::vector<Placed>>& pages() const { return pages_; }
    qreal page_height() const { return page_height_; }
    // Room left below on the page being filled.
    qreal room_left() const { return left(); }

private:
    void place(const Item& item);
    void new_page();
    qreal left() const { return page_height_ - y_; }

    const qreal page_height_;
    std::vector<std::vector<Placed>> pages_;
    qreal y_ = 0;
    std::vector<Item> pending_headings_;
    Item table_header_;
    bool in_table_ = false;
    bool header_pending_ = false; // the table's header waits for its first row
    bool fresh_page_ = true;      // nothing placed on this page by add() yet
};
