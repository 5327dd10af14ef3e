#!/usr/bin/env python3
"""Writes the seed corpus of LoaderFuzz into the folder given: one small file and one bare
payload of every root, made by the writer tool from descriptions held here.

    LoaderSeeds.py OUTDIR [VELLUM_WRITE]

The writer defaults to the one of the build tree that holds OUTDIR (BUILD/fuzz/corpus/NAME).
"""

import os
import subprocess
import sys
import tempfile

DESCRIPTIONS = {
    'datablock': '''<DataBlock Name="Default">
  <Include Path="other.bin"/>
  <ResourceImageDefault Name="Logo" Type="ResourceImageDefault" Path="images/logo.png" MaxSize="128 64"/>
  <ResourceImageSolid Name="Red" Type="ResourceImageSolid" Size="4 4" Color="255 0 0 255"/>
  <ResourceShape Name="Shape" Type="ResourceShape" Polygon="0 0 10 0 10 10"/>
  <ResourcePlaylist Name="Music" Type="ResourcePlaylist"><Tracks><Track Path="a.ogg" Codec="oggSound"/></Tracks></ResourcePlaylist>
  <ResourceMovie Name="Intro" Type="ResourceMovie" AnchorPoint="0 0 0">
    <MovieLayer2D Name="l" Source="Logo" Type="Image" Index="1" In="0" Out="10"/>
    <MovieLayer3D Name="m" Source="Logo" Type="Image" Index="2" In="0" Out="10"/>
    <MovieCamera3D CameraPosition="0 0 -10" CameraInterest="0 0 0" CameraFOV="45" CameraAspect="1.33" Width="800" Height="600"/>
  </ResourceMovie>
</DataBlock>
''',
    'pak': '''<Pak>
  <Scripts Path="scripts" Module="game" Initializer="init"/>
  <Fonts Path="fonts.bin"/>
  <Resources><Resource Path="data.bin"/></Resources>
  <Texts><Text Path="texts.bin"/></Texts>
</Pak>
''',
    'font': '''<Font Height="20"><Char Width="8" Offset="0 1" Rect="0 0 0.1 0.1" Code="65"><Kerning Advance="-1" Id="86"/></Char></Font>
''',
    'texts': '''<Texts><Text Key="hello" Value="Hello &#x1F600;" Font="big" CharOffset="1" LineOffset="2"/></Texts>
''',
    'keyframes': '''<KeyFramesPack MaxIndex="2">
  <TimeRemap LayerIndex="1" Time="0 0.5 1"/>
  <Polygon LayerIndex="1" Value="0 0 1 0 1 1"/>
  <ImageShape LayerIndex="2" Width="4" Height="4" Count="1"><Shape Polygon="0 0 4 0 4 4"/></ImageShape>
  <KeyFrames2D LayerIndex="1" Count="1"><KeyFrame2D Position="1 2" Opacity="1"/></KeyFrames2D>
  <KeyFrames3D LayerIndex="2" Count="1"><KeyFrame3D Position="1 2 3"/></KeyFrames3D>
</KeyFramesPack>
''',
}


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    if len(argv) == 3:
        writer = argv[2]
    else:
        build = os.path.normpath(os.path.join(os.path.abspath(outdir), '..', '..', '..'))
        writer = os.path.join(build, 'tools', 'vellum-write', 'vellum-write')
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, xml in DESCRIPTIONS.items():
            source = os.path.join(scratch, name + '.xml')
            with open(source, 'w', encoding='utf-8') as handle:
                handle.write(xml)
            # Whole files, and bare payloads for the target's second pass.
            subprocess.run([writer, source, os.path.join(outdir, name + '.bin')], check=True)
            subprocess.run([writer, '--payload', source, os.path.join(outdir, name + '.payload')], check=True)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
