// Replies of libxcb, which the caller owns and frees with free().
#pragma once

#include <cstdlib>
#include <memory>

namespace comp::x11 {

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

} // namespace comp::x11
