#pragma once
// Address matching: the postal code of an address and the length of its
// place part (the text after it gives the display number). With the postal
// address data, ever shorter leading parts of the address are looked up
// until one names a place clearly enough, and the candidates the address
// fits best are chosen; without it, or when the data does not know the
// address, only an address that begins with its 7-digit postal code is
// understood.

#include "barcode/PostalBarcode.h"

#include <string_view>

class PostalLookupContext;

class PostalAddressMatch
{
public:
    // `context` may be null or closed: no lookups.
    PostalAddressMatch(PostalLookupContext* context, std::string_view address);

    bool Run(postal::AddressLookupResult& result);

private:
    bool MatchByShortening();
    // The match's level count for the search just found (2 the town, 3
    // the part of a town), 0 to shorten.
    int TakeMatch();
    int MatchOneOfTwoTowns();
    int MatchFirstTownWithParts();
    void ChooseCandidates();
    void ChooseCityEntry();
    void ChoosePart();
    size_t PlaceLength() const;
    bool MatchByPostalCode(postal::AddressLookupResult& result) const;

    PostalLookupContext* m_context;
    std::string_view m_address;
    std::string_view m_searched;
    int m_levels = 0;
    bool m_keepWholeText = false;
};
