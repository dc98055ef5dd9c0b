import { memo } from 'react';
import { BrickWall, Castle, Mountain, Skull, TreePine } from 'lucide-react';

export const MapLegend = memo(function MapLegend() {
  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-2 font-semibold">Legend</h2>
      <ul className="grid grid-cols-2 gap-2 text-sm">
        <li className="flex items-center gap-2">
          <span className="size-4 rounded-sm bg-blue-500" /> You
        </li>
        <li className="flex items-center gap-2">
          <Castle aria-hidden className="size-4 text-amber-500" /> City
        </li>
        <li className="flex items-center gap-2">
          <TreePine aria-hidden className="size-4 text-green-500" /> Forest
        </li>
        <li className="flex items-center gap-2">
          <Mountain aria-hidden className="size-4 text-gray-400" /> Mountain
        </li>
        <li className="flex items-center gap-2">
          <BrickWall aria-hidden className="size-4 text-blue-400" /> Water
        </li>
        <li className="flex items-center gap-2">
          <Skull aria-hidden className="size-4 text-red-500" /> Enemy
        </li>
      </ul>
    </section>
  );
});
