import { Toaster as Sonner } from 'sonner';

/** Where toasts appear: bottom centre, a few at a time, dismissible. */
export function Toaster() {
  return (
    <Sonner
      theme="dark"
      position="bottom-center"
      visibleToasts={4}
      duration={4000}
      closeButton
      richColors
      toastOptions={{
        style: {
          background: 'hsl(var(--card))',
          border: '1px solid hsl(var(--border))',
          color: 'hsl(var(--foreground))',
        },
      }}
    />
  );
}
