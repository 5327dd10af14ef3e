#pragma once

namespace Tavik
{
    class ServiceProviderInterface;
}

namespace StringizeTestProvider
{
    // One provider with a "StringizeService" for the whole test program: the helpers cache the
    // service they find for the rest of the program.
    Tavik::ServiceProviderInterface * get();
}
