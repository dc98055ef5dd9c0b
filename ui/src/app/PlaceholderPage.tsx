/** A game page whose content is still to come: its title only. */
export function PlaceholderPage({ title }: { title: string }) {
  return (
    <div className="mx-auto max-w-7xl px-6 py-8">
      <h1 className="text-3xl font-bold">{title}</h1>
    </div>
  );
}
