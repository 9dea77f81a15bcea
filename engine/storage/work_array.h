// WorkArray: a fixed-capacity array of plain records holding one operation's working data (the
// entries of a sort), in memory mapped for it alone (platform/os/os_work_memory.h) rather than
// from the heap: on huge pages where the system grants them, so that filling it costs one page
// fault per 2 MB, and given back whole when the array goes. It never grows; records are never
// constructed or destroyed, only written.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/storage/engine_namespace.h"
#include "platform/os/os_work_memory.h"

namespace engine {

template <typename T>
class WorkArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    WorkArray() = default;
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    WorkArray(WorkArray&& other) noexcept { *this = std::move(other); }
    WorkArray& operator=(WorkArray&& other) noexcept {
        if (this != &other) {
            Release();
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }
        return *this;
    }
    ~WorkArray() { Release(); }

    // Empties the array and gives it room for `capacity` records: true, or false when the
    // memory is refused (the array is then empty without room).
    bool Reserve(size_t capacity) {
        Release();
        if (capacity == 0) return true;
        data_ = static_cast<T*>(OsMapWorkMemory(capacity * sizeof(T)));
        if (data_ == nullptr) return false;
        capacity_ = capacity;
        return true;
    }

    // Gives the memory back; the array is empty without room.
    void Release() {
        OsUnmapWorkMemory(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }

    void push_back(const T& record) {
        assert(size_ < capacity_);
        data_[size_++] = record;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    std::span<const T> span() const { return {data_, size_}; }

  private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace engine
