#pragma once
// What a boot loader's page programming puts on the wire, checked the same
// way for both units: 112 pages, each the address 0, 32 words high byte first
// ("C", high, low), the page's byte address and "m"; progress 0 to 99.

#include "base/WinTypes.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

inline void ExpectProgrammedPages(const std::string& sent, std::span<const BYTE> image,
                                  const std::vector<int>& progress)
{
    ASSERT_EQ(progress.size(), 112u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[56], 50);
    EXPECT_EQ(progress.back(), 99);

    const std::size_t pageBytes = 3 + 32 * 3 + 3 + 1;
    ASSERT_EQ(sent.size(), 112 * pageBytes);
    // Page 1 as an example of all.
    const std::string page1 = sent.substr(pageBytes, pageBytes);
    EXPECT_EQ(page1.substr(0, 3), std::string("A\x00\x00", 3));
    EXPECT_EQ(page1.substr(3, 3),
              std::string("C") + static_cast<char>(image[65]) + static_cast<char>(image[64]));
    EXPECT_EQ(page1.substr(3 + 96, 3), std::string("A\x00\x40", 3));
    EXPECT_EQ(page1.back(), 'm');
    // The last page's address.
    EXPECT_EQ(sent.substr(111 * pageBytes + 99, 3), std::string("A\x1B\xC0", 3));
}
