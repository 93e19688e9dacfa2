// A build's tag list as the network delivers it (raw DEFLATE of JSON). A list that reads names
// every item by its own name, and its checks hold for every item.

#include "FuzzSupport.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Fs/Runtime/TagList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Core::Fs::TagList;
    TagList list;
    try {
        list = TagList::Deserialize({data, size}, 1 << 20);
    } catch (const Sys::Exception&) {
        return 0;
    }
    for (const TagList::Item& item : list.Items) {
        FUZZ_CHECK(list.GetItem(item.Name) == &item, item.Name);
        FUZZ_CHECK(!item.Name.empty() && item.Size >= 0 && item.HashBytes.size() == 32, item.Name);
    }
    return 0;
}
