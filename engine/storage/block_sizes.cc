#include "engine/storage/block_sizes.h"

namespace engine {

namespace {

// Bytes of the node beyond its text area: the cache links, index, dirty byte, stored-copy word
// and the block header, as the cost rule counts them.
constexpr int32_t kNodeOverhead = 28;

}  // namespace

BlockSizes BlockSizesFor(int32_t data_size, int32_t entries) {
    BlockSizes s;
    s.data_size = data_size;
    s.reserve = data_size / 40;
    s.node_size = BlockNodeSizeFor(data_size);
    s.area_size = s.node_size - kNodeOverhead;
    s.image_size = s.area_size + 8;
    s.initial_entries = entries;
    return s;
}

int32_t BlockNodeSizeFor(int32_t data_size) {
    int32_t raw = data_size + (data_size / 20) * 8 + data_size / 40 + kNodeOverhead;
    return (raw + 7) & ~7;
}

BlockSizes ChooseBlockSizes(int32_t text_megabytes) {
    int64_t mb = text_megabytes;
    if (mb < 2) mb = 2;
    if (mb > 900) mb = 900;
    int32_t best_size = 0;
    int64_t best_cost = 0;
    int64_t best_entries = 0;
    for (int32_t size : kBlockDataSizes) {
        int64_t entries = (mb << 20) / size;
        int64_t cost = entries * 20 + 3 * int64_t(BlockNodeSizeFor(size));
        if (best_size != 0 && cost >= best_cost) break;
        best_size = size;
        best_cost = cost;
        best_entries = entries;
    }
    return BlockSizesFor(best_size, int32_t(best_entries));
}

}  // namespace engine
