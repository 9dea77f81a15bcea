/*
 * Writes a difference as a text listing in a buffer of its own, with added lines marked "+" and
 * removed lines "-". PlanListing turns the match table into an ordered list of entries without
 * touching the editor. ListingBuffer then goes through Create, Write and Finish in that order,
 * sharing the output view and the name of the buffer to bring back.
 */
#include "ext/nxvcs/difference/difference_listing.h"

#include <string>

#include "api/nxapi.h"

namespace nxvcs {

// For three lines of A, four of B and the table 0, 1, 0, 4, 5 the plan is: paired 1, only B 2 and
// 3, only A 2, paired 3. In each gap B's lines come before A's.
std::vector<ListingLine> PlanListing(const std::vector<int32_t>& match, int32_t offset_a,
                                     int32_t count_a, int32_t offset_b) {
    std::vector<ListingLine> plan;
    const int32_t first = offset_a + 1;
    const int32_t sentinel = offset_a + count_a + 1;
    // For the first line the entry before it lies outside the compared range, so B's offset stands
    // in. Later on, d always follows a paired line, so the entry read is never 0.
    auto partner_before = [&](int32_t d) { return d == first ? offset_b : match[d - 1]; };
    auto add_b_between = [&](int32_t from, int32_t to) {  // B's lines strictly between
        for (int32_t b = from + 1; b < to; ++b) plan.push_back({ListingMark::kOnlyB, b});
    };
    int32_t d = first;
    while (d <= sentinel) {
        if (match[d] != 0) {
            add_b_between(partner_before(d), match[d]);
            if (d != sentinel) plan.push_back({ListingMark::kPaired, d});
            ++d;
            continue;
        }
        // The closing entry is not 0, so it bounds this gap and supplies the end for B's lines; it
        // is never listed itself.
        int32_t next = d;
        while (next < sentinel && match[next] == 0) ++next;
        add_b_between(partner_before(d), match[next]);
        for (int32_t a = d; a < next; ++a) plan.push_back({ListingMark::kOnlyA, a});
        if (next != sentinel) plan.push_back({ListingMark::kPaired, next});
        d = next + 1;
    }
    return plan;
}

void ListingBuffer::Create(const char* name, int32_t id_variable) {
    CurrentViewScope keep_view;
    const std::string listing_name = name != nullptr ? name : "";
    if (NXACTIVATEVIEW(kHiddenView) == 0) {
        output_view_ = kHiddenView;
        int32_t length = 0;
        char probe[1] = {};
        NXPROPGETZ(0, kPropBufferName, probe, 1, &length);
        // The first call only asks for the length. A name of 5 characters gets 6 bytes, and an
        // empty one still gets 2, because Finish takes a non-empty vector as the sign that a
        // buffer has to be brought back.
        saved_buffer_name_.assign(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
        NXPROPGETZ(0, kPropBufferName, saved_buffer_name_.data(),
                   static_cast<int>(saved_buffer_name_.size()), nullptr);
        // "+t" before the name: a new buffer of that name, never looked up on the disk or among
        // the open buffers (after it, "+t" would load or show one and make an unnamed one).
        NXLOADFILES(0, ("+t " + EditCommandName(listing_name)).c_str());
    } else {
        // The editor keeps no hidden view: the listing gets a view of its own in the current
        // window, which stays when the listing is done (the window still shows the view it
        // showed before).
        saved_buffer_name_.clear();
        NXLOADFILES(0, ("+q +c +t " + EditCommandName(listing_name)).c_str());
        output_view_ = CurrentView();
    }
    if (id_variable != 0) NXHVARSETI(id_variable, NXPROPGETI(0, kPropBufferId));
    NXDELETELINE(0);
    created_ = true;
}

void ListingBuffer::Write(const std::vector<ListingLine>& plan, int32_t view_a, int32_t view_b,
                          int32_t offset_a, int32_t count_a, Gauge& gauge) {
    CurrentViewScope keep_view;
    gauge.Start("Output Progress");
    for (const ListingLine& entry : plan) {
        if (gauge.present() && entry.mark != ListingMark::kOnlyB && count_a > 0) {
            const int32_t percent =
                static_cast<int32_t>(int64_t(entry.line - offset_a) * 100 / count_a);
            if (percent % 5 == 0) gauge.Set(percent);
        }
        const bool from_b = entry.mark == ListingMark::kOnlyB;
        // Reading may leave another view current, so the output view is made current again before
        // each insertion.
        const Bytes text = ReadLineOfView(from_b ? view_b : view_a, entry.line);
        // Acts on the current line, so it has to come before the switch to the output view.
        if (entry.mark == ListingMark::kPaired) NXSETLINEFLAGS(0, 0, kDifferenceFlags);
        line_.clear();
        if (entry.mark == ListingMark::kOnlyB) line_.push_back('+');
        if (entry.mark == ListingMark::kOnlyA) line_.push_back('-');
        line_.insert(line_.end(), text.begin(), text.end());
        MakeViewCurrent(output_view_);
        // An empty vector may have a null data pointer, hence the literal.
        NXINSERTLINE(0, line_.empty() ? "" : reinterpret_cast<const char*>(line_.data()),
                     static_cast<int>(line_.size()));
        // The flags mean something else here than in the aligned buffers: they tell the two sides
        // apart, whereas ColorAndAlign gives one-sided lines of both buffers the same flag.
        const int flag = entry.mark == ListingMark::kOnlyA   ? kFlagChangedPair
                         : entry.mark == ListingMark::kOnlyB ? kFlagOneSide
                                                             : 0;
        NXSETLINEFLAGS(0, flag, kDifferenceFlags);
    }
}

// Run calls this at its end whether or not a listing was asked for, so without Create it does
// nothing.
void ListingBuffer::Finish() {
    if (!created_) return;
    CurrentViewScope keep_view;
    MakeViewCurrent(output_view_);
    const int32_t modified = NXPROPGETI(0, kPropModified);
    NXPROPSETI(0, kPropModified, 0);
    NXTOP(0);
    NXPROPSETI(0, kPropModified, modified);
    if (!saved_buffer_name_.empty()) {
        // Going through data() ends the name at its first zero byte; the spare bytes of the vector
        // do not get into the command.
        const std::string command = std::string("+b ") + saved_buffer_name_.data();
        NXLOADFILES(0, command.c_str());
    }
    created_ = false;
}

// Clearing the flag first means that a later Finish leaves the editor alone.
void ListingBuffer::Release() {
    created_ = false;
    std::vector<char>().swap(saved_buffer_name_);
    Bytes().swap(line_);
}

}  // namespace nxvcs
