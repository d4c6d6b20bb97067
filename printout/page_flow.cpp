#include "printout/page_flow.h"

#include <algorithm>

PageFlow::PageFlow(qreal page_height)
    : page_height_(page_height)
{
    pages_.emplace_back();
}

void PageFlow::new_page()
{
    pages_.emplace_back();
    y_ = 0;
    if (in_table_ && !header_pending_)
        place(table_header_);
    fresh_page_ = true;
}

void PageFlow::place(const Item& item)
{
    pages_.back().push_back({y_, item});
    y_ += item.height;
}

void PageFlow::add(const Item& item)
{
    qreal needed = item.height;
    for (const Item& heading : pending_headings_)
        needed += heading.height;
    // What is taller than a whole page cannot be kept whole: it starts on a
    // page of its own and is clipped there.
    if (needed > left() && !fresh_page_)
        new_page();
    for (const Item& heading : pending_headings_)
        place(heading);
    pending_headings_.clear();
    header_pending_ = false;
    place(item);
    fresh_page_ = false;
}

void PageFlow::add_heading(const Item& heading)
{
    pending_headings_.push_back(heading);
}

void PageFlow::begin_table(const Item& header, const Item& continued)
{
    pending_headings_.push_back(header);
    table_header_ = continued;
    in_table_ = true;
    header_pending_ = true;
}

void PageFlow::end_table()
{
    in_table_ = false;
}

void PageFlow::add_space(qreal height)
{
    y_ = std::min(page_height_, y_ + height);
}

void PageFlow::keep_together(qreal height)
{
    if (height > left() && height <= page_height_ / 2 && !fresh_page_)
        new_page();
}
