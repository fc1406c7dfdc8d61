// The scene list's resort: the things whose sort level changed go back in
// order, and the list is written into memory in its new order.
#include "core/CThingList.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kRadixMinimum = 64;  // fewer keys go through std::sort

// One stable counting pass over the keys by their digit, ((upper half -
// low) >> shift) & mask, into scratch, which then holds them.
void CountingPass(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, std::vector<uint32_t>& start,
                  uint32_t low, int shift, uint32_t mask) {
    const auto digit = [&](uint64_t key) { return ((static_cast<uint32_t>(key >> 32) - low) >> shift) & mask; };
    start.assign(static_cast<std::size_t>(mask) + 1, 0);
    for (const uint64_t key : keys) ++start[digit(key)];
    uint32_t sum = 0;
    for (uint32_t& n : start) sum += std::exchange(n, sum);
    scratch.resize(keys.size());
    for (const uint64_t key : keys) scratch[start[digit(key)]++] = key;
    keys.swap(scratch);
}

// Sorts the keys by their upper 32 bits, keeping the order of keys whose
// upper halves are equal, in time linear in the keys: one counting pass
// when their range needs fewer buckets than four per key, else a radix sort
// by the bytes of their range.
void SortByUpperHalf(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, std::vector<uint32_t>& counts) {
    uint32_t low = UINT32_MAX, high = 0;
    for (const uint64_t key : keys) {
        low = std::min(low, static_cast<uint32_t>(key >> 32));
        high = std::max(high, static_cast<uint32_t>(key >> 32));
    }
    const uint32_t span = high - low;
    if (span == 0) return;
    uint32_t mask = span;  // all ones from the span's top bit down
    for (int bit = 1; bit < 32; bit *= 2) mask |= mask >> bit;
    if (mask < 65536 && mask < 4 * keys.size()) return CountingPass(keys, scratch, counts, low, 0, mask);
    for (int shift = 0; shift < 32 && (span >> shift) != 0; shift += 8)
        CountingPass(keys, scratch, counts, low, shift, 0xFF);
}

}  // namespace

// Same order as taking each waiting node in list order out and putting it
// back with InsertSorted: the waiting nodes are lifted out, put in level
// order (the later of two equal levels first, as sequential insertion would
// leave them), then merged into the rest, each before the first node of an
// equal or higher level. Linear in the length of the list.
void CThingList::Resort() {
    if (m_waitingCount == 0) return;
    m_waitingCount = 0;
    const std::size_t count = LiftWaiting();
    if (m_lifted.empty()) return;
    OrderLifted();
    if (!RebuildInOrder(count)) RelinkInOrder();
}

// Takes the waiting nodes out, in list order (their levels are in place);
// returns how many nodes the list held.
std::size_t CThingList::LiftWaiting() {
    m_lifted.clear();
    std::size_t count = 0;
    ThingListNode* previous = nullptr;
    for (ThingListNode* node = m_first; node != nullptr; ++count) {
        ThingListNode* const next = node->next;
        if (node->waiting) {
            for (PassCursor* c = m_cursors; c != nullptr; c = c->outer)
                if (c->prev == node) c->prev = previous;
            if (previous == nullptr) m_first = next;
            else previous->next = next;
            node->waiting = false;
            m_lifted.push_back(node);
        } else {
            previous = node;
        }
        node = next;
    }
    return count;
}

// One 64-bit key per lifted node: the level (biased to sort unsigned) above
// the inverted position, so equal levels put the later node first. Made from
// the last node back, the keys are in order of their lower halves, so the
// stable sort by the upper half orders them completely.
void CThingList::OrderLifted() {
    m_order.clear();
    for (std::size_t i = m_lifted.size(); i-- > 0;) {
        const uint64_t level = static_cast<uint32_t>(m_lifted[i]->level) ^ 0x80000000u;
        m_order.push_back(level << 32 | (0xFFFFFFFFu - static_cast<uint32_t>(i)));
    }
    if (m_order.size() < kRadixMinimum) std::sort(m_order.begin(), m_order.end());
    else SortByUpperHalf(m_order, m_orderScratch, m_orderCounts);
}

// Hands every node to emit in the new order: the rest in their order, each
// lifted node before the first of them with an equal or higher level. A
// node's link is read before it is handed on.
template <class Emit>
void CThingList::MergeLifted(Emit emit) {
    ThingListNode* rest = m_first;
    const auto emitRestBelow = [&](const ThingListNode* bound) {
        while (rest != nullptr && (bound == nullptr || rest->level < bound->level)) {
            ThingListNode* const next = rest->next;
            emit(rest);
            rest = next;
        }
    };
    for (const uint64_t key : m_order) {
        ThingListNode* const node = m_lifted[0xFFFFFFFFu - static_cast<uint32_t>(key)];
        emitRestBelow(node);
        emit(node);
    }
    emitRestBelow(nullptr);
}

// Links the nodes where they are (while passes or a deletion hold nodes).
void CThingList::RelinkInOrder() {
    ThingListNode* tail = nullptr;
    MergeLifted([&](ThingListNode* node) {
        if (tail == nullptr) m_first = node;
        else tail->next = node;
        tail = node;
    });
    tail->next = nullptr;
}

// Writes the list into one block in its new order. Not while a pass or the
// deletion of the whole list holds nodes, nor without the memory.
bool CThingList::RebuildInOrder(std::size_t count) {
    if (m_cursors != nullptr || m_busy || !TakeRebuildBlock(count)) return false;
    ThingListNode* const first = m_spareBlock.nodes.get();
    ThingListNode* out = first;
    MergeLifted([&](ThingListNode* node) {
        *out = *node;
        out->next = out + 1;
        m_byId[node->id] = out;
        if (m_iterNode == node) m_iterNode = out;
        ++out;
    });
    (out - 1)->next = nullptr;
    m_first = first;
    AdoptRebuildBlock(count);
    return true;
}

// Makes the spare block hold the list with some room to grow; one far too
// large for it is made again smaller.
bool CThingList::TakeRebuildBlock(std::size_t count) {
    const std::size_t size = m_spareBlock.size;
    if (size >= count && size <= 4 * count + 1024) return true;
    const std::size_t wanted = count + count / 4 + 64;
    std::unique_ptr<ThingListNode[]> nodes(new (std::nothrow) ThingListNode[wanted]);
    if (!nodes) return false;
    m_spareBlock = {std::move(nodes), wanted};
    return true;
}

// The rebuilt block holds the list now and its room serves new things; of
// the blocks the list was in, the largest waits for the next rebuild.
void CThingList::AdoptRebuildBlock(std::size_t count) {
    NodeBlock fresh = std::move(m_spareBlock);
    m_spareBlock = {};
    for (NodeBlock& block : m_nodeBlocks)
        if (block.size > m_spareBlock.size) m_spareBlock = std::move(block);
    m_nodeBlocks.clear();
    m_freeNodes = nullptr;
    for (std::size_t i = fresh.size; i-- > count;) {
        fresh.nodes[i] = ThingListNode{};
        fresh.nodes[i].next = m_freeNodes;
        m_freeNodes = &fresh.nodes[i];
    }
    m_nodeBlocks.push_back(std::move(fresh));
}
