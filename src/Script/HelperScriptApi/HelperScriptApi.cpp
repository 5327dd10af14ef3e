/*
 * Registers the helper functions of the module "Tavik". Most are bound with def_functor_proxy to
 * member functions of one HelperScriptMethod, which is made on the first registration and kept for
 * the rest of the run. The rest are free functions bound with def_function: math routines taken
 * straight from the mt library, plus a few small vector and reference helpers defined here.
 * Scripts call every one of them by the string name given at its registration.
 */
#include "Script/HelperScriptApi/HelperScriptApi.h"

#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Foundation/Math/angle.h"
#include "Foundation/Math/vec3f.h"

#include "quillet/function_adapter.h"
#include "quillet/functor_proxy_adapter.h"
#include "quillet/pyapi.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    namespace
    {
        // Squared distance without a square root. For a=(1,2) and b=(4,6), d is (3,4) and the
        // result is 9+16=25, where length_v2_v2 would give 5.
        float s_sqrlength_v2_v2( const mt::vec2f & _a, const mt::vec2f & _b )
        {
            mt::vec2f d = _b - _a;

            return mt::dot_v2_v2( d, d );
        }

        // The same for three components. For a=(0,0,0) and b=(1,2,2), d is (1,2,2) and the result
        // is 1+4+4=9.
        float s_sqrlength_v3_v3( const mt::vec3f & _a, const mt::vec3f & _b )
        {
            mt::vec3f d = _b - _a;

            return mt::dot_v3_v3( d, d );
        }

        // Rotates by a quarter turn with the sign on the new x, so (1,0) becomes (0,1) and (2,3)
        // becomes (-3,2).
        mt::vec2f s_perp( const mt::vec2f & _v )
        {
            return mt::vec2f( -_v.y, _v.x );
        }

        // The opposite quarter turn to s_perp, with the sign on the new y, so (1,0) becomes (0,-1)
        // and (2,3) becomes (3,-2). The two results always point in opposite directions.
        mt::vec2f s_perp_left( const mt::vec2f & _v )
        {
            return mt::vec2f( _v.y, -_v.x );
        }

        // The argument tuple of the call holds one reference of its own.
        std::uint32_t s_getrefcount( PyObject * _object )
        {
            return quillet::refcount( _object );
        }

        // The answer comes straight from quillet::is_wrap for whatever object the script passes.
        bool s_is_wrap( PyObject * _object )
        {
            return quillet::is_wrap( _object );
        }

        HelperScriptMethod * s_helperScriptMethod = nullptr;
    }

    void registerHelperScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        // One for the rest of the run: the module functions keep pointing at it.
        if( s_helperScriptMethod == nullptr )
        {
            s_helperScriptMethod = new HelperScriptMethod( _serviceProvider );
        }

        HelperScriptMethod * helper = s_helperScriptMethod;

        // Account and setting functions. Each script name calls the member function of the same
        // meaning on helper, and quillet converts the arguments and the result from that member's
        // signature.
        quillet::def_functor_proxy( "getAccounts", helper, &HelperScriptMethod::s_getAccounts, nullptr );
        quillet::def_functor_proxy( "addSetting", helper, &HelperScriptMethod::s_addSetting, nullptr );
        quillet::def_functor_proxy( "getSetting", helper, &HelperScriptMethod::s_getSetting, nullptr );
        quillet::def_functor_proxy( "hasSetting", helper, &HelperScriptMethod::s_hasSetting, nullptr );
        quillet::def_functor_proxy( "getSettingBool", helper, &HelperScriptMethod::s_getSettingBool, nullptr );
        quillet::def_functor_proxy( "getSettingInt", helper, &HelperScriptMethod::s_getSettingInt, nullptr );
        quillet::def_functor_proxy( "getSettingUInt", helper, &HelperScriptMethod::s_getSettingUInt, nullptr );
        quillet::def_functor_proxy( "getSettingFloat", helper, &HelperScriptMethod::s_getSettingFloat, nullptr );
        quillet::def_functor_proxy( "getSettingFloatDefault", helper, &HelperScriptMethod::s_getSettingFloatDefault, nullptr );
        quillet::def_functor_proxy( "changeSetting", helper, &HelperScriptMethod::s_changeSetting, nullptr );
        quillet::def_functor_proxy( "getAccountSetting", helper, &HelperScriptMethod::s_getAccountSetting, nullptr );
        quillet::def_functor_proxy( "getAccountSettingBool", helper, &HelperScriptMethod::s_getAccountSettingBool, nullptr );
        quillet::def_functor_proxy( "getAccountSettingUInt", helper, &HelperScriptMethod::s_getAccountSettingUInt, nullptr );
        quillet::def_functor_proxy( "createAccount", helper, &HelperScriptMethod::s_createAccount, nullptr );
        quillet::def_functor_proxy( "selectAccount", helper, &HelperScriptMethod::s_selectAccount, nullptr );
        quillet::def_functor_proxy( "deleteAccount", helper, &HelperScriptMethod::s_deleteAccount, nullptr );
        quillet::def_functor_proxy( "saveAccount", helper, &HelperScriptMethod::s_saveAccount, nullptr );
        quillet::def_functor_proxy( "saveAccounts", helper, &HelperScriptMethod::s_saveAccounts, nullptr );
        quillet::def_functor_proxy( "saveAccountsInfo", helper, &HelperScriptMethod::s_saveAccountsInfo, nullptr );
        quillet::def_functor_proxy( "hasCurrentAccount", helper, &HelperScriptMethod::s_hasCurrentAccount, nullptr );
        quillet::def_functor_proxy( "getCurrentAccountName", helper, &HelperScriptMethod::s_getCurrentAccountName, nullptr );
        quillet::def_functor_proxy( "setDefaultAccount", helper, &HelperScriptMethod::s_setDefaultAccount, nullptr );
        quillet::def_functor_proxy( "getDefaultAccount", helper, &HelperScriptMethod::s_getDefaultAccount, nullptr );
        quillet::def_functor_proxy( "hasDefaultAccount", helper, &HelperScriptMethod::s_hasDefaultAccount, nullptr );
        quillet::def_functor_proxy( "selectDefaultAccount", helper, &HelperScriptMethod::s_selectDefaultAccount, nullptr );
        // Reading and writing user binary files go through the same helper instance.
        quillet::def_functor_proxy( "writeUserBinaryFile", helper, &HelperScriptMethod::s_writeUserBinaryFile, nullptr );
        quillet::def_functor_proxy( "loadUserBinaryFile", helper, &HelperScriptMethod::s_loadUserBinaryFile, nullptr );

        // Random numbers, float math and vector geometry. Their argument and result conversions
        // come from the member signatures of HelperScriptMethod.
        quillet::def_functor_proxy( "rand", helper, &HelperScriptMethod::s_rand, nullptr );
        quillet::def_functor_proxy( "randf", helper, &HelperScriptMethod::s_randf, nullptr );
        quillet::def_functor_proxy( "range_rand", helper, &HelperScriptMethod::s_range_rand, nullptr );
        quillet::def_functor_proxy( "range_randf", helper, &HelperScriptMethod::s_range_randf, nullptr );
        quillet::def_functor_proxy( "sqrtf", helper, &HelperScriptMethod::s_sqrtf, nullptr );
        quillet::def_functor_proxy( "absf", helper, &HelperScriptMethod::s_absf, nullptr );
        quillet::def_functor_proxy( "cosf", helper, &HelperScriptMethod::s_cosf, nullptr );
        quillet::def_functor_proxy( "sinf", helper, &HelperScriptMethod::s_sinf, nullptr );
        quillet::def_functor_proxy( "tanf", helper, &HelperScriptMethod::s_tanf, nullptr );
        quillet::def_functor_proxy( "acosf", helper, &HelperScriptMethod::s_acosf, nullptr );
        quillet::def_functor_proxy( "atanf", helper, &HelperScriptMethod::s_atanf, nullptr );
        quillet::def_functor_proxy( "direction", helper, &HelperScriptMethod::s_direction, nullptr );
        quillet::def_functor_proxy( "norm_v2", helper, &HelperScriptMethod::s_norm_v2, nullptr );
        quillet::def_functor_proxy( "angle_correct_interpolate_from_to", helper, &HelperScriptMethod::s_angle_correct_interpolate_from_to, nullptr );
        quillet::def_functor_proxy( "angle_between_two_vectors", helper, &HelperScriptMethod::s_angle_between_two_vectors, nullptr );
        quillet::def_functor_proxy( "projectionPointToLine", helper, &HelperScriptMethod::s_projectionPointToLine, nullptr );
        quillet::def_functor_proxy( "isPointInsidePolygon", helper, &HelperScriptMethod::s_isPointInsidePolygon, nullptr );
        // Time and date queries, still on the helper instance.
        quillet::def_functor_proxy( "getTime", helper, &HelperScriptMethod::s_getTime, nullptr );
        quillet::def_functor_proxy( "getTimeMs", helper, &HelperScriptMethod::s_getTimeMs, nullptr );
        quillet::def_functor_proxy( "getDate", helper, &HelperScriptMethod::s_getDate, nullptr );
        quillet::def_functor_proxy( "getTimeString", helper, &HelperScriptMethod::s_getTimeString, nullptr );
        // Box and polygon tests and polygon queries, bound the same way as the geometry helpers
        // above.
        quillet::def_functor_proxy( "intersectsBoxes", helper, &HelperScriptMethod::s_intersectsBoxes, nullptr );
        quillet::def_functor_proxy( "getPolygonPoints", helper, &HelperScriptMethod::s_getPolygonPoints, nullptr );
        quillet::def_functor_proxy( "intersectionPolygons", helper, &HelperScriptMethod::s_intersectionPolygons, nullptr );
        quillet::def_functor_proxy( "intersectsPolygons", helper, &HelperScriptMethod::s_intersectsPolygons, nullptr );
        // These need no helper instance. The mt functions are bound directly from the math
        // library, and the s_ ones come from this file, such as sqrlength_v2_v2 returning 25 for
        // (1,2) and (4,6).
        quillet::def_function( "angle_norm", &mt::angle_norm, nullptr );
        quillet::def_function( "angle_delta_deg", &mt::angle_delta_deg, nullptr );
        quillet::def_function( "length_v2_v2", &mt::length_v2_v2, nullptr );
        quillet::def_function( "sqrlength_v2_v2", &s_sqrlength_v2_v2, nullptr );
        quillet::def_function( "length_v3_v3", &mt::length_v3_v3, nullptr );
        quillet::def_function( "sqrlength_v3_v3", &s_sqrlength_v3_v3, nullptr );
        quillet::def_function( "signed_angle", &mt::signed_angle, nullptr );
        quillet::def_function( "angle_length", &mt::angle_length, nullptr );
        quillet::def_function( "perp", &s_perp, nullptr );
        quillet::def_function( "perp_left", &s_perp_left, nullptr );

        // Linear interpolators for vectors and floats, in the ordinary and the global form.
        quillet::def_functor_proxy( "addInterpolatorLinearVector", helper, &HelperScriptMethod::s_addInterpolatorLinearVector, nullptr );
        quillet::def_functor_proxy( "addInterpolatorLinearFloat", helper, &HelperScriptMethod::s_addInterpolatorLinearFloat, nullptr );
        quillet::def_functor_proxy( "addGlobalInterpolatorLinearVector", helper, &HelperScriptMethod::s_addGlobalInterpolatorLinearVector, nullptr );
        quillet::def_functor_proxy( "addGlobalInterpolatorLinearFloat", helper, &HelperScriptMethod::s_addGlobalInterpolatorLinearFloat, nullptr );

        // Particles, localized texts, vertical sync and cursor settings. hasTextByKey gives false
        // for a missing key, while getTextByKey raises for one.
        quillet::def_functor_proxy( "setParticlesEnabled", helper, &HelperScriptMethod::s_setParticlesEnabled, nullptr );
        quillet::def_functor_proxy( "hasTextByKey", helper, &HelperScriptMethod::s_hasTextByKey, nullptr );
        quillet::def_functor_proxy( "getTextByKey", helper, &HelperScriptMethod::s_getTextByKey, nullptr );
        quillet::def_functor_proxy( "getTextCharCountByKey", helper, &HelperScriptMethod::s_getTextCharCountByKey, nullptr );
        quillet::def_functor_proxy( "setVSync", helper, &HelperScriptMethod::s_setVSync, nullptr );
        quillet::def_functor_proxy( "getVSync", helper, &HelperScriptMethod::s_getVSync, nullptr );
        quillet::def_functor_proxy( "setCursorMode", helper, &HelperScriptMethod::s_setCursorMode, nullptr );
        quillet::def_functor_proxy( "getCursorMode", helper, &HelperScriptMethod::s_getCursorMode, nullptr );
        quillet::def_functor_proxy( "setCursorIcon", helper, &HelperScriptMethod::s_setCursorIcon, nullptr );
        // Diagnostics and script utilities. textures lists the file name of every texture that the
        // render texture service visits.
        quillet::def_functor_proxy( "objects", helper, &HelperScriptMethod::s_objects, nullptr );
        quillet::def_functor_proxy( "textures", helper, &HelperScriptMethod::s_textures, nullptr );
        quillet::def_functor_proxy( "watchdog", helper, &HelperScriptMethod::s_watchdog, nullptr );
        quillet::def_functor_proxy( "is_class", helper, &HelperScriptMethod::s_is_class, nullptr );
        // addGlobalModule passes the module on to the script service, and does nothing when that
        // service is missing.
        quillet::def_functor_proxy( "addGlobalModule", helper, &HelperScriptMethod::s_addGlobalModule, nullptr );
        // Plain functions over any script object, bound without the helper.
        quillet::def_function( "getrefcount", &s_getrefcount, nullptr );
        quillet::def_function( "is_wrap", &s_is_wrap, nullptr );
        quillet::def_functor_proxy( "getLanguagePack", helper, &HelperScriptMethod::s_getLanguagePack, nullptr );
        quillet::def_functor_proxy( "isValidWindowMode", helper, &HelperScriptMethod::s_isValidWindowMode, nullptr );
        // The text conversions return an empty string or empty bytes when conversion fails,
        // instead of raising.
        quillet::def_functor_proxy( "utf8ToUnicode", helper, &HelperScriptMethod::s_utf8ToUnicode, nullptr );
        quillet::def_functor_proxy( "unicodeToUtf8", helper, &HelperScriptMethod::s_unicodeToUtf8, nullptr );
        quillet::def_functor_proxy( "setCursorPosition", helper, &HelperScriptMethod::s_setCursorPosition, nullptr );
        // debug writes a fixed line to standard output and flushes it. The two memory functions
        // report the allocator counters narrowed to 32 bits.
        quillet::def_functor_proxy( "debug", helper, &HelperScriptMethod::s_debug, nullptr );
        quillet::def_functor_proxy( "globalmemoryuse", helper, &HelperScriptMethod::s_globalmemoryuse, nullptr );
        quillet::def_functor_proxy( "memoryuse", helper, &HelperScriptMethod::s_memoryuse, nullptr );
    }
}
