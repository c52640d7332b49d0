#pragma once
// The enabled components of one kind that the renderer draws, kept by their own enable and
// disable hooks so that drawing never walks the scene.
#include <algorithm>
#include <vector>

namespace kn {

template <class T>
class DrawList {
public:
    void add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace kn
