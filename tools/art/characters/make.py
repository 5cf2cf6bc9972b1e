#!/usr/bin/env python3
"""Draws the monsters, the hero, the pet and the arena ground and walls into the assets folder.

    python3 tools/art/characters/make.py --out assets

Everything is drawn from geometry and seeded noise, so two runs give the same bytes.
Writes MonsterImages/<type>/<k>.png, Hero/, Pet/, Arena/ (each with a README.md) and the
contact sheets preview/characters-*.png.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def _need_system_python():
    """pycairo, numpy and PIL come from Debian packages; a python3 earlier on PATH (a version
    manager's, a virtual environment's) may not see them, so run again with the system one."""
    try:
        import cairo  # noqa: F401
        import numpy  # noqa: F401
        import PIL  # noqa: F401
        return False
    except ImportError:
        return True


if _need_system_python():
    system = '/usr/bin/python3'
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system) \
            and not os.environ.get('RINGFALL_ART_REEXEC'):
        os.environ['RINGFALL_ART_REEXEC'] = '1'
        os.execv(system, [system] + sys.argv)
    sys.exit('characters: needs python3-cairo, python3-numpy and python3-pil '
             '(tools/deps/install.sh installs them)')

sys.path.insert(0, HERE)

from pathlib import Path  # noqa: E402

import arena  # noqa: E402
import hero  # noqa: E402
import monsters  # noqa: E402
import pet  # noqa: E402
import preview  # noqa: E402
import readmes  # noqa: E402
from style import save  # noqa: E402


def clear_pngs(folder):
    """Removes the pictures a previous run left, so a shorter frame list leaves no stale frame
    behind (the game loads frames until one is missing)."""
    if folder.is_dir():
        for p in sorted(folder.glob('*.png')):
            p.unlink()


def write_set(folder, named):
    clear_pngs(folder)
    for name, img in named:
        save(img, folder / (name + '.png'))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default='assets', help='assets folder to write into')
    ap.add_argument('--no-preview', action='store_true', help='skip the contact sheets')
    args = ap.parse_args()
    out = Path(args.out)
    t0 = time.time()

    def step(msg):
        print('  characters: %-44s (%.1f s)' % (msg, time.time() - t0), flush=True)

    small = monsters.make_small_monster()
    write_set(out / 'MonsterImages' / '0', [('0', small)])
    step('small monster: 1 picture')

    bigs = monsters.make_big_monsters()
    write_set(out / 'MonsterImages' / '1', [(str(k), im) for k, im in enumerate(bigs)])
    step('big monsters: %d looks' % len(bigs))

    sboss = monsters.make_small_boss()
    write_set(out / 'MonsterImages' / '2', [(str(k), im) for k, im in enumerate(sboss)])
    step('small boss: %d frames' % len(sboss))

    bboss = monsters.make_big_boss()
    write_set(out / 'MonsterImages' / '3', [(str(k), im) for k, im in enumerate(bboss)])
    step('big boss: %d frames' % len(bboss))
    readmes.write(out / 'MonsterImages' / 'README.md', readmes.monsters(small, bigs, sboss, bboss))

    heroes = hero.make_hero()
    write_set(out / 'Hero', sorted(heroes.items()))
    readmes.write(out / 'Hero' / 'README.md', readmes.hero(heroes))
    step('hero: %d pictures' % len(heroes))

    pets = pet.make_pet()
    write_set(out / 'Pet', sorted(pets.items()))
    readmes.write(out / 'Pet' / 'README.md', readmes.pet(pets))
    step('pet: %d pictures' % len(pets))

    floor = arena.make_floor()
    decals = arena.make_decals()
    walls = (arena.make_wall_h(), arena.make_wall_v())
    write_set(out / 'Arena', [('floor', floor), ('wall_h', walls[0]), ('wall_v', walls[1])]
              + [('floor_detail_%d' % k, d) for k, d in enumerate(decals)])
    readmes.write(out / 'Arena' / 'README.md', readmes.arena(floor, walls, decals))
    step('arena: floor, %d decals, 2 walls' % len(decals))

    if not args.no_preview:
        pv = out / 'preview'
        preview.sheet([('MonsterImages/0/0', small)]
                      + [('MonsterImages/1/%d' % k, im) for k, im in enumerate(bigs)],
                      pv / 'characters-monsters.png', cols=6, scale=2,
                      title='Small monster and the ten big-monster looks (2x)')
        preview.sheet([('MonsterImages/2/%d' % k, im) for k, im in enumerate(sboss)]
                      + [('MonsterImages/3/%d' % k, im) for k, im in enumerate(bboss)],
                      pv / 'characters-bosses.png', cols=6, scale=1, cell_w=240,
                      title='Small boss (6 frames) and big boss (8 frames), 6 per second')
        order = ['idle_down'] + ['walk_down_%d' % k for k in range(4)] \
            + ['idle_up'] + ['walk_up_%d' % k for k in range(4)] \
            + ['idle_left'] + ['walk_left_%d' % k for k in range(4)] \
            + ['idle_right'] + ['walk_right_%d' % k for k in range(4)] + ['hurt']
        preview.sheet([('Hero/' + n, heroes[n]) for n in order], pv / 'characters-hero.png',
                      cols=5, scale=2, title='Hero (2x)')
        porder = ['idle_%d' % k for k in range(4)] + ['run_%d' % k for k in range(6)] \
            + ['fetch_%d' % k for k in range(4)]
        preview.sheet([('Pet/' + n, pets[n]) for n in porder], pv / 'characters-pet.png',
                      cols=7, scale=2, title='Pet (2x)')
        preview.tiling_sheet(floor, walls, decals, pv / 'characters-arena.png')
        preview.mock_arena(floor, decals, heroes, pets, small, bigs, sboss, bboss,
                           pv / 'characters-mock.png', pv / 'characters-mock-detail.png')
        step('contact sheets: 7')
    print('characters: done in %.1f s' % (time.time() - t0))


if __name__ == '__main__':
    main()
