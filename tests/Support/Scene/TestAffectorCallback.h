#pragma once

#include "Scene/AffectorCallback/AffectorCallback.h"

#include <string>
#include <vector>

namespace Tavik
{
    // Writes "name.end:id:isEnd" into the shared journal when told, then hands itself back to
    // its pool, as the script side's callbacks do.
    class TestAffectorCallback
        : public AffectorCallback
    {
    public:
        static std::vector<std::string> & journal();

        // From the test pool; countObject() of factory() is the number still out.
        static TestAffectorCallback * make( const std::string & _name );
        static Factory * factory();

    public:
        void onAffectorEnd( std::uint32_t _id, bool _isEnd ) override;

    public:
        std::string name;
    };
}
