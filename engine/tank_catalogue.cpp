/*
 * Picks the catalogue row for a whole volume and copies its number, nominal volume and the
 * dimensions for the structure and groundwater case into a selection.
 */
#include "engine/tank_catalogue.h"

#include <algorithm>

namespace tarnvik {

TankSelection selectTank(std::int32_t wholeVolume, bool groundwater, bool brick) {
    const auto fits = [wholeVolume](const TankSize& size) {
        return wholeVolume <= size.maxWholeVolume;
    };
    const auto found = std::find_if(TankCatalogue.begin(), TankCatalogue.end(), fits);
    // Rows rise in order, so the first row whose maximum fits wins. Zero or negative volumes take
    // row 1, and anything above 100 takes the last row.
    const TankSize& size = found != TankCatalogue.end() ? *found : TankCatalogue.back();

    // Rows without a no-groundwater set (51 to 100) use the structure's own dimensions either way.
    const TankDimensions& dimensions = groundwater || !size.withoutGroundwater
                                           ? (brick ? size.brick : size.concrete)
                                           : *size.withoutGroundwater;
    return {size.tankNumber,      size.nominalVolume,    dimensions.slabLength,
            dimensions.slabWidth, dimensions.bodyLength, dimensions.bodyWidth};
}

}  // namespace tarnvik
