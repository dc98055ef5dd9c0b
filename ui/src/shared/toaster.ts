// Transient notifications. Screens call `success`, `error` or `toast`; the
// <Toaster /> in the root view shows them.

import { toast as sonner } from 'sonner';

export interface ToastOptions {
  description?: string;
}

export interface ToastRequest {
  title: string;
  description?: string;
  variant?: string;
  [other: string]: unknown;
}

export function success(message: string, options: ToastOptions = {}): void {
  sonner.success(message, { description: options.description });
}

export function error(message: string, options: ToastOptions = {}): void {
  sonner.error(message, { description: options.description });
}

export function warning(message: string, options: ToastOptions = {}): void {
  sonner.warning(message, { description: options.description });
}

/** "destructive" shows an error toast; any other variant a success toast. Other members are ignored. */
export function toast({ title, description, variant }: ToastRequest): void {
  if (variant === 'destructive') error(title, { description });
  else success(title, { description });
}
