#pragma once

#include "Modules/AreaOfInterest/AreaOfInterest.h"
#include "Modules/ModuleBase/ModuleBase.h"

#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // "ModuleAreaOfInterest": areas of interest and their trigger nodes for scripts. An area
    // removed by a script is emptied at once, and kept (empty) until the module goes, so a
    // script object that still names it never reaches freed memory.
    class ModuleAreaOfInterest
        : public ModuleBase
    {
    public:
        ModuleAreaOfInterest();
        ~ModuleAreaOfInterest() override;

    public:
        void update( float _current, float _timing ) override;

    public:
        AreaOfInterest * createAOI();
        void removeAOI( AreaOfInterest * _aoi );

        std::size_t getAreaCount() const
        {
            return m_areas.size();
        }

    protected:
        void _initialize() override;

    protected:
        typedef std::vector<AreaOfInterestPtr, tessel::stl_allocator<AreaOfInterestPtr>> TVectorAreas;
        TVectorAreas m_areas;
        TVectorAreas m_removedAreas;
    };
}
