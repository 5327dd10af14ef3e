#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Scene/TimingListenerInterface.h"

#include "Scene/ValueInterpolator/ValueInterpolatorLinear.h"

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/String.h"
#include "Foundation/Blobject.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // The helper functions of the module "Tavik": accounts and user files, numbers, angles and
    // polygons, clocks, interpolations of script values, texts, window and cursor settings and a
    // few diagnostics. One object for the rest of the run; every function finds its services
    // through the provider when it runs.
    class HelperScriptMethod
    {
    public:
        explicit HelperScriptMethod( ServiceProviderInterface * _serviceProvider );
        ~HelperScriptMethod();

    public:
        // Accounts, their settings and their data files; the current account's functions log
        // and give their fallback when no account is current.
        PyObject * s_getAccounts();
        bool s_addSetting( const tessel::const_string & _name, const WString & _default, PyObject * _callback );
        PyObject * s_getSetting( const tessel::const_string & _name );
        bool s_hasSetting( const tessel::const_string & _name );
        PyObject * s_getSettingBool( const tessel::const_string & _name );
        PyObject * s_getSettingInt( const tessel::const_string & _name );
        PyObject * s_getSettingUInt( const tessel::const_string & _name );
        PyObject * s_getSettingFloat( const tessel::const_string & _name );
        float s_getSettingFloatDefault( const tessel::const_string & _name, float _default );
        bool s_changeSetting( const tessel::const_string & _name, const WString & _value );
        PyObject * s_getAccountSetting( const WString & _accountID, const tessel::const_string & _name );
        PyObject * s_getAccountSettingBool( const WString & _accountID, const tessel::const_string & _name );
        PyObject * s_getAccountSettingUInt( const WString & _accountID, const tessel::const_string & _name );
        PyObject * s_createAccount();
        void s_selectAccount( const WString & _accountID );
        void s_deleteAccount( const WString & _accountID );
        void s_saveAccount();
        void s_saveAccounts();
        void s_saveAccountsInfo();
        bool s_hasCurrentAccount();
        PyObject * s_getCurrentAccountName();
        void s_setDefaultAccount( const WString & _accountID );
        PyObject * s_getDefaultAccount();
        bool s_hasDefaultAccount();
        bool s_selectDefaultAccount();
        bool s_writeUserBinaryFile( const WString & _fileName, const TBlobject & _data );
        PyObject * s_loadUserBinaryFile( const WString & _fileName );

    public:
        // Random numbers of the run time's generator: r = rand / 32768, in [0, 1).
        std::int32_t s_rand( std::int32_t _n );
        float s_randf( float _x );
        std::int32_t s_range_rand( std::int32_t _a, std::int32_t _b );
        float s_range_randf( float _a, float _b );

        float s_sqrtf( float _x );
        float s_absf( float _x );
        float s_cosf( float _x );
        float s_sinf( float _x );
        float s_tanf( float _x );
        float s_acosf( float _x );
        float s_atanf( float _x );

        // A zero-length vector has no direction: (0, 0).
        mt::vec2f s_direction( const mt::vec2f & _from, const mt::vec2f & _to );
        mt::vec2f s_norm_v2( const mt::vec2f & _v );
        PyObject * s_angle_correct_interpolate_from_to( float _from, float _to );
        // 0 when either vector has no length; the cosine is kept within [-1, 1].
        float s_angle_between_two_vectors( const mt::vec2f & _a, const mt::vec2f & _b );
        mt::vec2f s_projectionPointToLine( const mt::vec2f & _point, const mt::vec2f & _a, const mt::vec2f & _b );
        bool s_isPointInsidePolygon( const mt::vec2f & _point, const Polygon & _polygon );

        std::uint64_t s_getTime();
        std::uint64_t s_getTimeMs();
        std::uint32_t s_getDate();
        String s_getTimeString();

        bool s_intersectsBoxes( const mt::vec2f & _minA, const mt::vec2f & _maxA, const mt::vec2f & _minB, const mt::vec2f & _maxB );
        PyObject * s_getPolygonPoints( const Polygon & _polygon );
        Polygon s_intersectionPolygons( const Polygon & _a, const Polygon & _b );
        bool s_intersectsPolygons( const Polygon & _a, const Polygon & _b );

    public:
        // Every frame's value of a straight run from a start to an end value goes to the
        // callable as (id, value, isEnd), then (id, None, False) when the timing ends. They all
        // run on the player's local timing manager, the "Global" ones too.
        std::uint32_t s_addInterpolatorLinearVector( float _time, const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callable );
        std::uint32_t s_addInterpolatorLinearFloat( float _time, float _from, float _to, PyObject * _callable );
        std::uint32_t s_addGlobalInterpolatorLinearVector( float _time, const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callable );
        std::uint32_t s_addGlobalInterpolatorLinearFloat( float _time, float _from, float _to, PyObject * _callable );

    public:
        bool s_hasTextByKey( const tessel::const_string & _key );
        // A missing key or a text that does not convert raises.
        PyObject * s_getTextByKey( const tessel::const_string & _key );
        std::uint32_t s_getTextCharCountByKey( const tessel::const_string & _key );

        PyObject * s_objects();
        PyObject * s_textures();
        float s_watchdog( const String & _tag );
        bool s_is_class( PyObject * _object );
        void s_addGlobalModule( const String & _name, PyObject * _module );

        void s_setParticlesEnabled( bool _enabled );
        void s_setVSync( bool _vsync );
        bool s_getVSync();
        void s_setCursorMode( bool _mode );
        bool s_getCursorMode();
        bool s_setCursorIcon( const tessel::const_string & _icon );
        tessel::const_string s_getLanguagePack();
        // A point of the content moves the system cursor to the same place of the window.
        void s_setCursorPosition( const mt::vec2f & _position );

        bool s_isValidWindowMode();
        // The empty text when the conversion fails.
        PyObject * s_utf8ToUnicode( const String & _text );
        PyObject * s_unicodeToUtf8( const WString & _text );

        void s_debug();
        std::uint32_t s_globalmemoryuse();
        std::uint32_t s_memoryuse();

    public:
        // The listeners of the interpolation functions: each hands every value of its
        // interpolator to its callable.
        template<class T>
        class TimingInterpolatorLinear
            : public TimingListenerInterface
        {
        public:
            TimingInterpolatorLinear( ServiceProviderInterface * _serviceProvider, PyObject * _callable );
            ~TimingInterpolatorLinear() override;

        public:
            void start( const T & _from, const T & _to, float _time );

        public:
            bool onTimingUpdate( std::uint32_t _id, float _timing ) override;
            void onTimingEnd( std::uint32_t _id ) override;
            void destroy() override;

        protected:
            void invoke_( std::uint32_t _id, const T & _value, bool _isEnd );

        protected:
            ServiceProviderInterface * m_serviceProvider;
            ScriptCallable m_callable;
            ValueInterpolatorLinear<T> m_interpolator;
        };

        typedef TimingInterpolatorLinear<float> TimingInterpolatorLinearFloat;
        typedef TimingInterpolatorLinear<mt::vec2f> TimingInterpolatorLinearVector;

    protected:
        template<class T>
        std::uint32_t addInterpolatorLinear_( float _time, const T & _from, const T & _to, PyObject * _callable );

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
