import { toast } from 'sonner';

interface Notice {
  title: string;
  description?: string;
  duration?: number;
}

// The update notice's messages, through the shared toaster.
export function notifySuccess({ title, description, duration }: Notice): void {
  toast.success(title, { description, duration });
}

export function notifyError({ title, description, duration }: Notice): void {
  toast.error(title, { description, duration });
}
