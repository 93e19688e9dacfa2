#pragma once
// A forward cursor over a list, used by the tokenizers and the evaluator. The position is range
// tested on every move so that a reader can never step past the end unnoticed.

#include <cstdint>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Expressions {

template <class T>
class ListReader {
public:
    explicit ListReader(const std::vector<T>* list) : _list(list)
    {
        if (!_list)
            throw Sys::ArgumentNullException("list");
    }
    explicit ListReader(const std::vector<T>& list) : _list(&list) {}

    int32_t Position() const noexcept { return _position; }
    void Position(int32_t value)
    {
        if (value < 0 || value > Count())
            throw Sys::ArgumentOutOfRangeException("value");
        _position = value;
    }

    bool IsEnd() const noexcept { return _position >= Count(); }

    const T& Read()
    {
        const T& item = At(_position);
        Position(_position + 1);
        return item;
    }

    const T& Peek(int32_t offset = 0) const { return At(_position + offset); }

private:
    int32_t Count() const noexcept { return static_cast<int32_t>(_list->size()); }

    const T& At(int32_t index) const
    {
        if (index < 0 || index >= Count())
            throw Sys::ArgumentOutOfRangeException(
                "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
        return (*_list)[static_cast<size_t>(index)];
    }

    const std::vector<T>* _list;
    int32_t _position = 0;
};

} // namespace Platform::Expressions
