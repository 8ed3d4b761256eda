// The build wizard's string table: page titles and the rows of its reference pages. Kept free of
// Qt so that the engine tests can run the sample patterns as they are shipped.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace qm {

// The string of that number, or null when the table has none. Texts are UTF-8.
const char* WizardString(int id);

// Title numbers of the four pages, in page order; the rows of a page are the strings that follow
// its title number up to the first number without a string.
inline constexpr std::array<int, 4> kWizardPageTitles = {61500, 61550, 61800, 62000};

// The row texts of the page whose title has that number. Each row holds up to three parts
// separated by tabs: the element, a short description, a longer explanation.
std::vector<std::string_view> WizardPageRows(int titleId);

}  // namespace qm
