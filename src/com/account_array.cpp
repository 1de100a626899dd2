#include "com/account_array.h"

#include <algorithm>
#include <new>

#include "platform/windows/hresult.h"
#include "platform/windows/variant.h"

namespace plqb::com {
namespace {

using Rows = CPLQBBridge::AccountRows;
using windows::Check;

constexpr ULONG kColumns = std::tuple_size_v<Rows::value_type>;

// A descriptor lists its dimensions last to first.
const SAFEARRAYBOUND& RowsOf(const SAFEARRAY& array) {
    const SAFEARRAYBOUND* bounds = array.rgsabound;
    return bounds[1];
}

const SAFEARRAYBOUND& ColumnsOf(const SAFEARRAY& array) {
    return array.rgsabound[0];
}

std::array<LONG, 2> Cell(std::size_t row, std::size_t column) {
    return {static_cast<LONG>(row), static_cast<LONG>(column)};
}

void Fill(SAFEARRAY& array, const Rows& rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            Check(SafeArrayPutElement(&array, Cell(row, column).data(), windows::ToBstr(rows[row][column]).get()));
        }
    }
}

struct DestroyArray {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};

}  // namespace

std::optional<Rows> ReadAccountArray(SAFEARRAY* array) {
    if (!array) return Rows();
    const bool isTextTable = array->cDims == 2 && (array->fFeatures & FADF_BSTR) != 0;
    if (!isTextTable || RowsOf(*array).lLbound != 0 || ColumnsOf(*array).lLbound != 0) return std::nullopt;

    Rows rows(RowsOf(*array).cElements);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < std::min(ColumnsOf(*array).cElements, kColumns); ++column) {
            BSTR text = nullptr;
            Check(SafeArrayGetElement(array, Cell(row, column).data(), &text));
            rows[row][column] = windows::FromBstr(windows::Bstr(text).get());
        }
    }
    return rows;
}

bool WriteAccountArray(const Rows& rows, SAFEARRAY*& array) {
    if (array && RowsOf(*array).cElements == rows.size() && ColumnsOf(*array).cElements == kColumns) {
        Fill(*array, rows);
        return true;
    }
    constexpr USHORT kNotOursToFree = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED | FADF_FIXEDSIZE;
    if (array && (array->cLocks > 0 || (array->fFeatures & kNotOursToFree) != 0)) return false;

    std::array<SAFEARRAYBOUND, 2> bounds{{{static_cast<ULONG>(rows.size()), 0}, {kColumns, 0}}};
    std::unique_ptr<SAFEARRAY, DestroyArray> resized(SafeArrayCreate(VT_BSTR, bounds.size(), bounds.data()));
    if (!resized) throw std::bad_alloc();
    Fill(*resized, rows);
    if (array) Check(SafeArrayDestroy(array));
    array = resized.release();
    return true;
}

}  // namespace plqb::com
