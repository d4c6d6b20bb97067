#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a benchmark measures on (a data directory, a shown window) is built
// once, on first use, and kept across repetitions. Widgets among them must be
// gone before the application object, so main releases them explicitly.
class Fixtures {
public:
    template <typename T, typename Make>
    static T& get(const std::string& key, Make make)
    {
        for (const auto& entry : entries()) {
            if (entry.first == key)
                return *static_cast<T*>(entry.second.get());
        }
        std::shared_ptr<T> made = make();
        T& object = *made;
        entries().emplace_back(key, std::move(made));
        return object;
    }

    // Newest first, so a fixture never outlives one made before it.
    static void release_all();

private:
    static std::vector<std::pair<std::string, std::shared_ptr<void>>>& entries();
};
