#include "store/member_filter.h"

#include <algorithm>
#include <utility>

MemberFilter::MemberFilter(std::vector<std::string> keys)
    : keys_(std::move(keys))
    , all_(false)
{
}

bool MemberFilter::keeps(int depth, Json::parse_event_t event, const Json& parsed) const
{
    // Depth 2 is inside an element of the array: its member names.
    constexpr int ELEMENT_MEMBER = 2;
    if (all_ || event != Json::parse_event_t::key || depth != ELEMENT_MEMBER)
        return true;
    const std::string& key = parsed.get_ref<const std::string&>();
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}
