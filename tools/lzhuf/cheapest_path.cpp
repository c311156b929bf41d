#include "cheapest_path.h"

namespace lzhuf {

std::size_t CheapestPath::commit(std::size_t start, std::size_t block_end, std::size_t horizon,
                                 std::vector<Choice>& out) {
    path_.clear();
    for (std::size_t at = horizon; at > start; at -= steps_[at - start].how.length)
        path_.push_back(steps_[at - start].how);
    std::size_t at = start;
    for (auto step = path_.rbegin(); step != path_.rend() && at < block_end; ++step) {
        out.push_back(*step);
        at += step->length;
    }
    return at;
}

}  // namespace lzhuf
