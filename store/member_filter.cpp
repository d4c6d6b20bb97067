#include "store/member_filter.h"

#include <algorithm>
#include <utility>

MemberFilter::MemberFilter(std::vector<std::string> keys)
    : keys_(std::move(keys))
    , all_(false)
{
}

bool MemberFilter::keeps(const std::string& key) const
{
    return all_ || std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}
