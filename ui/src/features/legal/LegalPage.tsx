import { ArrowLeft } from 'lucide-react';
import { useNavigate } from 'react-router';

export interface LegalSection {
  heading: string;
  paragraphs: string[];
}

/** A page of fixed legal text with numbered sections and a back button. */
export function LegalPage({
  title,
  sections,
}: {
  title: string;
  sections: readonly LegalSection[];
}) {
  const navigate = useNavigate();
  return (
    <div className="bg-game-gradient min-h-full">
      <main className="mx-auto max-w-3xl px-6 py-10">
        <button
          type="button"
          onClick={() => navigate(-1)}
          className="text-muted-foreground hover:text-foreground mb-6 flex items-center gap-2 text-sm"
        >
          <ArrowLeft className="size-4" aria-hidden />
          Back
        </button>
        <article className="border-border bg-card/85 rounded-xl border p-8 shadow-xl">
          <h1 className="text-primary text-3xl font-bold">{title}</h1>
          <p className="text-muted-foreground mt-2 text-sm">Last updated: February 15, 2026</p>
          {sections.map((section) => (
            <section key={section.heading} className="mt-6">
              <h2 className="mb-2 text-lg font-semibold">{section.heading}</h2>
              {section.paragraphs.map((p) => (
                <p key={p} className="text-muted-foreground mb-2 leading-relaxed">
                  {p}
                </p>
              ))}
            </section>
          ))}
        </article>
      </main>
    </div>
  );
}
