#pragma once

#include <string>
#include <vector>

// Which members of the objects in a data file's array a read keeps: all of
// them, or only the ones named. A read that keeps only some still parses and
// checks the whole file as any other read does (a damaged file is reported,
// never read in part); it only builds nothing for the members it drops, so
// each object comes out as the whole read's object would with the other
// members erased.
class MemberFilter {
public:
    // Keeps every member.
    MemberFilter() = default;
    // Keeps only the members named `keys`.
    explicit MemberFilter(std::vector<std::string> keys);

    bool keeps_all() const { return all_; }
    // Whether a member of an element of the array named `key` is kept.
    bool keeps(const std::string& key) const;

private:
    std::vector<std::string> keys_;
    bool all_ = true;
};
