#include "fixtures.h"

void Fixtures::release_all()
{
    while (!entries().empty())
        entries().pop_back();
}

std::vector<std::pair<std::string, std::shared_ptr<void>>>& Fixtures::entries()
{
    static std::vector<std::pair<std::string, std::shared_ptr<void>>> list;
    return list;
}
