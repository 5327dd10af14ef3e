#pragma once

#include "Support/Application/GameFiles.h"
#include "Support/Application/GameWorld.h"
#include "Support/Codecs/SoundFileWriter.h"

#include <cstdint>
#include <string>

namespace DovalineTest
{
    // The game that the heard script tests start: the smallest game with two sounds in its pak,
    // "Tone", which lasts 300 ms, and "Hum", a second; both are 441 Hz. Programs that start it
    // link SoundFileWriter.
    namespace ToneGame
    {
        inline std::string wav( std::uint32_t _frames )
        {
            SoundFileWriter::Wav wav;
            wav.data = SoundFileWriter::pcm16( 441.f, _frames, 2, 44100 );

            return SoundFileWriter::wav( wav );
        }

        inline GameWorld::Game game()
        {
            GameWorld::Game game;
            game.modules = {{"Personality", GameFiles::personality()}};
            game.data =
                "<DataBlock Name=\"Sounds\">"
                "<ResourceSound Name=\"Tone\" Type=\"ResourceSound\" Path=\"sounds/tone.wav\" Codec=\"wavSound\"/>"
                "<ResourceSound Name=\"Hum\" Type=\"ResourceSound\" Path=\"sounds/hum.wav\" Codec=\"wavSound\"/>"
                "</DataBlock>";
            game.files = {{"sounds/tone.wav", wav( 13230 )}, {"sounds/hum.wav", wav( 44100 )}};

            return game;
        }
    }
}
